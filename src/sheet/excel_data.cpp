/*
 * Keeps a workbook's cell texts in one byte buffer and hands out offset and length pairs, which
 * sheets store instead of strings. A text is added first, its pair goes into a sheet with its row,
 * and a row view later finds the pair and decodes the bytes. Rows must be added in increasing
 * index order, because they are looked up by binary search.
 */
#include "sheet/excel_data.h"

#include <algorithm>

namespace orv {

ExcelText ExcelTextStore::add(QByteArrayView utf8)
{
    // Taken before the append, so the offset is where the new bytes will start. An empty text gets
    // length 0, which keeps it apart from an absent cell at −1.
    const ExcelText text{quint32(m_bytes.size()), qint32(utf8.size())};
    if (!utf8.isEmpty()) {
        // Grows by doubling, so a million small texts cost a handful of reallocations.
        if (m_bytes.capacity() < m_bytes.size() + utf8.size())
            m_bytes.reserve(std::max<qsizetype>(m_bytes.size() + utf8.size(), m_bytes.capacity() * 2));
        m_bytes.append(utf8);
    }
    return text;
}

QByteArrayView ExcelTextStore::bytes(ExcelText text) const
{
    if (text.length <= 0)
        return {};
    // The view points into the buffer, so a later `add` that reallocates leaves it dangling.
    return QByteArrayView(m_bytes.constData() + text.offset, text.length);
}

QString ExcelTextStore::text(ExcelText text) const
{
    return QString::fromUtf8(bytes(text));
}

void ExcelTextStore::truncate(qsizetype size)
{
    // Pairs handed out for the dropped bytes must not be read any more.
    if (size < m_bytes.size())
        m_bytes.truncate(size);
}

int ExcelRow::size() const
{
    if (m_sheet == nullptr || m_stored < 0)
        return 0;
    // A short row is padded to the sheet's width, while a row without stored cells stays at 0.
    return std::max(m_sheet->span(m_sheet->m_rows[size_t(m_stored)]), m_sheet->m_width);
}

ExcelText ExcelRow::ref(int column) const
{
    if (m_sheet == nullptr || m_stored < 0 || column < 0)
        return {};
    const auto& row = m_sheet->m_rows[size_t(m_stored)];
    if (row.columns == ExcelSheet::kWhole) {
        if (column >= row.count)
            return {};
        return m_sheet->m_cells[size_t(row.first) + size_t(column)];
    }
    // The row's slices of `m_columns` and `m_cells` run in step, so a column's position in one is
    // its position in the other. With columns 2 and 900 and `first` 40, column 900 is found at
    // position 1 and its text at cell 41.
    const auto first = m_sheet->m_columns.begin() + qsizetype(row.columns);
    const auto last = first + row.count;
    const auto found = std::lower_bound(first, last, column);
    if (found == last || *found != column)
        return {};
    return m_sheet->m_cells[size_t(row.first) + size_t(found - first)];
}

std::optional<QString> ExcelRow::cell(int column) const
{
    const ExcelText text = ref(column);
    if (!text.present())
        return std::nullopt;
    return m_sheet->m_texts->text(text);
}

QString ExcelRow::text(int column) const
{
    const ExcelText text = ref(column);
    return text.filled() ? m_sheet->m_texts->text(text) : QString();
}

bool ExcelRow::hasText() const
{
    if (m_sheet == nullptr || m_stored < 0)
        return false;
    const auto& row = m_sheet->m_rows[size_t(m_stored)];
    const auto first = m_sheet->m_cells.begin() + qsizetype(row.first);
    return std::any_of(first, first + row.count, [](ExcelText text) { return text.filled(); });
}

int ExcelRow::firstFilledColumn() const
{
    if (m_sheet == nullptr || m_stored < 0)
        return -1;
    const auto& row = m_sheet->m_rows[size_t(m_stored)];
    for (int i = 0; i < row.count; ++i) {
        if (m_sheet->m_cells[size_t(row.first) + size_t(i)].filled())
            return row.columns == ExcelSheet::kWhole
                           ? i
                           : int(m_sheet->m_columns[size_t(row.columns) + size_t(i)]);
    }
    return -1;
}

std::vector<std::optional<QString>> ExcelRow::cells() const
{
    std::vector<std::optional<QString>> result;
    const int count = size();
    result.reserve(size_t(count));
    for (int column = 0; column < count; ++column)
        result.push_back(cell(column));
    return result;
}

ExcelSheet ExcelSheet::fromRows(QString name, const std::vector<std::vector<std::optional<QString>>>& rows)
{
    auto texts = std::make_shared<ExcelTextStore>();
    // The sheet shares the store as read-only, while the local pointer goes on adding texts to it.
    ExcelSheet sheet(std::move(name), texts);
    std::vector<ExcelText> cells;
    for (size_t r = 0; r < rows.size(); ++r) {
        cells.clear();
        for (const auto& cell : rows[r])
            cells.push_back(cell ? texts->add(cell->toUtf8()) : ExcelText{});
        sheet.appendRow(int(r), cells);
    }
    return sheet;
}

ExcelRow ExcelSheet::row(int index) const
{
    const auto found = std::lower_bound(
            m_rows.begin(), m_rows.end(), index, [](const StoredRow& row, int i) { return row.index < i; });
    // An empty row and an index outside the sheet both give a view that reads as having no cells.
    if (found == m_rows.end() || found->index != index)
        return ExcelRow(this, -1, index);
    return ExcelRow(this, int(found - m_rows.begin()), index);
}

void ExcelSheet::appendRow(int index, std::span<const ExcelText> cells)
{
    m_rowCount = std::max(m_rowCount, index + 1);
    if (cells.empty())
        return;
    m_rows.push_back(StoredRow{index, quint32(m_cells.size()), qint32(cells.size()), kWhole});
    m_cells.insert(m_cells.end(), cells.begin(), cells.end());
}

void ExcelSheet::appendCells(int index, std::span<const ExcelCell> cells)
{
    m_rowCount = std::max(m_rowCount, index + 1);
    if (cells.empty())
        return;
    const qsizetype values = qsizetype(cells.size());
    // The last cell has the largest column, as the cells come in increasing order.
    const int span = cells.back().column + 1;
    const auto first = quint32(m_cells.size());
    // A row with few gaps is kept whole, which looks its cells up by position and costs no column numbers.
    if (qsizetype(span) - values <= values + 8 || span > 0x10000) {
        // Values at columns 0 and 9 leave 8 gaps, within 2 + 8, so the row is kept whole; at 0 and
        // 20 they leave 19 and it is not. A span above 65536 has to be whole, since `m_columns`
        // holds 16-bit numbers. Gaps keep the default negative length.
        m_rows.push_back(StoredRow{index, first, qint32(span), kWhole});
        m_cells.resize(m_cells.size() + size_t(span));
        for (const ExcelCell& cell : cells)
            m_cells[size_t(first) + size_t(cell.column)] = cell.text;
        return;
    }
    m_rows.push_back(StoredRow{index, first, qint32(values), quint32(m_columns.size())});
    for (const ExcelCell& cell : cells) {
        m_cells.push_back(cell.text);
        m_columns.push_back(quint16(cell.column));
    }
}

void ExcelSheet::clearRows()
{
    // The text store is left as it is, so texts of the dropped rows still take up room there.
    m_rows.clear();
    m_cells.clear();
    m_columns.clear();
    m_rowCount = 0;
    m_width = 0;
}

void ExcelSheet::reserve(qsizetype rows, qsizetype cells)
{
    m_rows.reserve(size_t(rows));
    m_cells.reserve(size_t(cells));
}

} // namespace orv
