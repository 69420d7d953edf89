#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orv {

/// Where a cell's text lies in its workbook's text store: UTF-8 bytes at an offset. A negative length is a
/// cell that is absent or holds no value.
struct ExcelText
{
    quint32 offset = 0;
    qint32 length = -1;

    [[nodiscard]] bool present() const { return length >= 0; }

    /// Present and not the empty text.
    [[nodiscard]] bool filled() const { return length > 0; }
};

/// The texts of one workbook's cells, one after another in a single UTF-8 buffer, so that a million cells
/// cost their bytes and no allocation each. A shared string is kept once, however many cells show it.
class ExcelTextStore
{
public:
    /// The most bytes the store holds; its offsets are 32 bits wide.
    static constexpr qsizetype kMaxBytes = qsizetype(0xFFFFFFFFu);

    /// Whether `bytes` more still fit.
    [[nodiscard]] bool fits(qsizetype bytes) const { return m_bytes.size() + bytes <= kMaxBytes; }

    /// Keeps a copy of `utf8`; the caller checks `fits` first.
    ExcelText add(QByteArrayView utf8);

    [[nodiscard]] QByteArrayView bytes(ExcelText text) const;

    /// The text of a present cell; the empty text for an absent one.
    [[nodiscard]] QString text(ExcelText text) const;

    [[nodiscard]] qsizetype size() const { return m_bytes.size(); }

    /// Forgets what was added after the store held `size` bytes.
    void truncate(qsizetype size);

    /// Makes room for `bytes` more without a reallocation.
    void reserve(qsizetype bytes)
    {
        if (bytes > 0)
            m_bytes.reserve(m_bytes.size() + bytes);
    }

    /// Gives back the room reserved for growth once nothing more is added.
    void squeeze() { m_bytes.squeeze(); }

private:
    QByteArray m_bytes;
};

/// A cell that holds a value, at its column from 0.
struct ExcelCell
{
    int column = 0;
    ExcelText text;
};

class ExcelSheet;

/// One row of a decoded sheet, a view into it that is valid while the sheet lives: its cells from the first
/// column on. A cell that is absent or holds no value is none; rows may differ in length, and an empty row
/// has no cells.
class ExcelRow
{
public:
    /// The row's index in its sheet, from 0.
    [[nodiscard]] int index() const { return m_index; }

    [[nodiscard]] int size() const;

    [[nodiscard]] bool isEmpty() const { return size() == 0; }

    [[nodiscard]] ExcelText ref(int column) const;

    /// The cell's text, none when it is absent or holds no value.
    [[nodiscard]] std::optional<QString> cell(int column) const;

    /// The cell's text, the empty text for none.
    [[nodiscard]] QString text(int column) const;

    /// Whether some cell holds a text that is not empty (a text of blanks counts).
    [[nodiscard]] bool hasText() const;

    /// The first column whose text is not empty, −1 when there is none.
    [[nodiscard]] int firstFilledColumn() const;

    /// All cells, for callers that want them at once.
    [[nodiscard]] std::vector<std::optional<QString>> cells() const;

private:
    friend class ExcelSheet;

    ExcelRow(const ExcelSheet* sheet, int stored, int index)
        : m_sheet(sheet)
        , m_stored(stored)
        , m_index(index)
    {}

    const ExcelSheet* m_sheet;
    /// The index among the sheet's stored rows, −1 for an empty row.
    int m_stored;
    int m_index;
};

/// One sheet of a decoded workbook; a csv file gives one sheet named "Sheet1". Rows are kept sparsely: an
/// empty row costs nothing, however many of them come before the last row.
class ExcelSheet
{
public:
    ExcelSheet() = default;

    ExcelSheet(QString sheetName, std::shared_ptr<const ExcelTextStore> texts)
        : name(std::move(sheetName))
        , m_texts(std::move(texts))
    {}

    /// A sheet of literal cells, rows from 0 on, with a text store of its own.
    static ExcelSheet fromRows(QString name, const std::vector<std::vector<std::optional<QString>>>& rows);

    QString name;

    /// Every row up to the last one the file names, empty rows included.
    [[nodiscard]] int rowCount() const { return m_rowCount; }

    [[nodiscard]] ExcelRow row(int index) const;

    /// The rows that hold cells, in order; walk these rather than every index.
    [[nodiscard]] int storedRowCount() const { return int(m_rows.size()); }

    [[nodiscard]] ExcelRow storedRow(int i) const { return ExcelRow(this, i, m_rows[size_t(i)].index); }

    /// Cells kept for all rows: a row kept whole counts its gaps, a row kept as its values only does not.
    [[nodiscard]] qint64 storedCellCount() const { return qint64(m_cells.size()); }

    [[nodiscard]] const ExcelTextStore* texts() const { return m_texts.get(); }

    /// Adds a row below every row added so far, at `index`, with its cells from the first column on; a row
    /// without cells is only counted.
    void appendRow(int index, std::span<const ExcelText> cells);

    /// Adds a row as `appendRow` does from the cells that hold values, in increasing column order. A row
    /// whose gaps outweigh its values keeps only the values with their columns, so a value far to the right
    /// costs what a value costs, not the width of the row.
    void appendCells(int index, std::span<const ExcelCell> cells);

    /// Rows that hold cells read at least this many (an xlsx sheet's columns line up in every row).
    void setWidth(int width) { m_width = width; }

    [[nodiscard]] int width() const { return m_width; }

    /// Counts empty rows after the last one added.
    void extendRowCount(int count) { m_rowCount = std::max(m_rowCount, count); }

    /// Drops every row.
    void clearRows();

    /// Makes room for rows and cells that are about to come.
    void reserve(qsizetype rows, qsizetype cells);

private:
    friend class ExcelRow;

    /// `StoredRow::columns` of a row kept whole: its cells are columns 0 to count − 1.
    static constexpr quint32 kWhole = 0xFFFFFFFFu;

    struct StoredRow
    {
        qint32 index;
        quint32 first;
        qint32 count;
        /// Where the row's columns start in `m_columns`, or `kWhole`.
        quint32 columns;
    };

    /// Columns after the last cell of a stored row, gaps included.
    [[nodiscard]] int span(const StoredRow& row) const
    {
        return row.columns == kWhole || row.count == 0
                       ? row.count
                       : int(m_columns[size_t(row.columns + quint32(row.count) - 1)]) + 1;
    }

    std::shared_ptr<const ExcelTextStore> m_texts;
    std::vector<StoredRow> m_rows;
    std::vector<ExcelText> m_cells;
    /// The columns of the rows kept as their values only, one per cell, in order.
    std::vector<quint16> m_columns;
    int m_rowCount = 0;
    int m_width = 0;
};

/// A decoded workbook, its sheets in workbook order.
struct ExcelData
{
    std::vector<ExcelSheet> sheets;
};

} // namespace orv
