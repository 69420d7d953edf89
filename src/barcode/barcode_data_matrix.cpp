/*
 * Builds square Data Matrix symbols from UTF-8 text. The text is decoded and turned into
 * ASCII-encodation codewords, and the smallest size that holds them is chosen. Padding fills the
 * data area first, then Reed-Solomon codewords are computed over data and padding together.
 * CodeLayout spreads all codewords over a mapping matrix without borders, and merge cuts that
 * matrix into regions and draws the finder edges around each. These steps depend on one another
 * and must run in this order.
 */
#include "barcode/barcode_data_matrix.h"

#include "barcode/barcode_every_byte.h"
#include "barcode/barcode_exception.h"
#include "barcode/module_grid.h"
#include "barcode/reed_solomon.h"

#include <array>

namespace orv {

namespace {

// Dimensions of one symbol size; the capacity is derived from them. Every region gives up two rows
// and two columns to its border. For 32 × 32 with 2 × 2 regions, a region holds (32 - 4) / 2 = 14
// rows, the mapping matrix is 28 × 28, and 784 / 8 - 36 leaves 62 data codewords.
struct CodeSize
{
    int rows;
    int columns;
    int regionsVertical;
    int regionsHorizontal;
    int checkCodewords;
    int blocks;

    [[nodiscard]] int regionRows() const { return (rows - 2 * regionsVertical) / regionsVertical; }

    [[nodiscard]] int regionColumns() const { return (columns - 2 * regionsHorizontal) / regionsHorizontal; }

    [[nodiscard]] int matrixRows() const { return regionsVertical * regionRows(); }

    [[nodiscard]] int matrixColumns() const { return regionsHorizontal * regionColumns(); }

    // The division drops leftover modules: a 10 × 10 mapping matrix has 100 modules but 12
    // codewords, and the remaining four get the fixed pattern in setValues.
    [[nodiscard]] int dataCodewords() const { return matrixRows() * matrixColumns() / 8 - checkCodewords; }
};

// The square ECC 200 sizes of ISO/IEC 16022, Table 7.
constexpr std::array<CodeSize, 24> kSizes = {{
        {10, 10, 1, 1, 5, 1},     {12, 12, 1, 1, 7, 1},     {14, 14, 1, 1, 10, 1},
        {16, 16, 1, 1, 12, 1},    {18, 18, 1, 1, 14, 1},    {20, 20, 1, 1, 18, 1},
        {22, 22, 1, 1, 20, 1},    {24, 24, 1, 1, 24, 1},    {26, 26, 1, 1, 28, 1},
        {32, 32, 2, 2, 36, 1},    {36, 36, 2, 2, 42, 1},    {40, 40, 2, 2, 48, 1},
        {44, 44, 2, 2, 56, 1},    {48, 48, 2, 2, 68, 1},    {52, 52, 2, 2, 84, 2},
        {64, 64, 4, 4, 112, 2},   {72, 72, 4, 4, 144, 4},   {80, 80, 4, 4, 192, 4},
        {88, 88, 4, 4, 224, 4},   {96, 96, 4, 4, 272, 4},   {104, 104, 4, 4, 336, 6},
        {120, 120, 6, 6, 408, 6}, {132, 132, 6, 6, 496, 8}, {144, 144, 6, 6, 620, 10},
}};

// The field is declared before the encoder, so it is constructed first and destroyed last.
ReedSolomonEncoder& errorCorrection()
{
    static const GaloisField field(301, 256);
    static ReedSolomonEncoder rs(field);
    return rs;
}

// Fills the data area up to count; codewords that already reach it stay unchanged. The first pad
// is a plain 129 and the later ones depend on their position. Empty input in the smallest size
// gives 129, 175, 70.
void addPadding(std::vector<int>& codewords, int count)
{
    if (static_cast<int>(codewords.size()) < count)
        codewords.push_back(129);
    while (static_cast<int>(codewords.size()) < count) {
        // 253-state randomising of the pad codewords, by 1-based position.
        const int position = static_cast<int>(codewords.size()) + 1;
        int value = 129 + (149 * position) % 253 + 1;
        // The sum lies between 130 and 382, so one subtraction brings it into 1 to 254. Position
        // 3: 149 × 3 % 253 = 194, giving 324, then 70.
        if (value > 254)
            value -= 254;
        codewords.push_back(value);
    }
}

// Expects exactly dataCodewords() entries, padding included, and appends the check codewords in
// place. Data is dealt out to the blocks in turn: with two blocks, block 0 takes codewords 0, 2, 4
// and block 1 takes 1, 3, 5.
void addErrorCorrection(std::vector<int>& codewords, const CodeSize& size)
{
    const int dataCount = size.dataCodewords();
    const int blocks = size.blocks;
    const int checkPerBlock = size.checkCodewords / blocks;
    // The check area must exist before the loop, which writes by index and in steps of the block
    // count.
    codewords.resize(static_cast<std::size_t>(dataCount + size.checkCodewords), 0);
    std::vector<int> block;
    for (int i = 0; i < blocks; ++i) {
        block.clear();
        for (int d = i; d < dataCount; d += blocks)
            block.push_back(codewords[static_cast<std::size_t>(d)]);
        const std::vector<int> check = errorCorrection().encode(block, checkPerBlock);
        // Each block keeps its stride through data and check codewords alike. Only 144 × 144 has blocks of
        // unequal length (156 and 155), and there this puts the check codewords of blocks 8 and 9 first.
        const int first = i + static_cast<int>(block.size()) * blocks;
        for (int k = 0; k < checkPerBlock; ++k)
            codewords[static_cast<std::size_t>(first + k * blocks)] = check[static_cast<std::size_t>(k)];
    }
}

// The module placement of ISO/IEC 16022 Annex F on the mapping matrix.
class CodeLayout
{
public:
    CodeLayout(int rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
    {
        // Sized here rather than in the initialiser list: GCC 12 otherwise misreads the placement's writes
        // as overflowing an empty buffer (-Wstringop-overflow).
        m_matrix.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
        m_occupied.resize(m_matrix.size());
    }

    // Walks the matrix in diagonal sweeps, up to the right and then down to the left, taking the
    // next codeword at every free anchor. In an 8 × 8 matrix the first sweep uses (4,0), (2,2) and
    // (0,4), the second (1,7), (3,5), (5,3) and (7,1). Call it once per layout, since the occupied
    // marks are not cleared.
    void setValues(const std::vector<int>& codewords)
    {
        m_codewords = &codewords;
        m_next = 0;
        int row = 4;
        int col = 0;
        do {
            // Corner shapes are tested before the sweep because they take the next codeword in
            // sequence. A 12 × 12 matrix reaches (12,0) at its second round and places shape 0
            // there; a 14 × 14 matrix reaches (12,0) and places shape 1.
            if (row == m_rows && col == 0)
                corner(0);
            if (row == m_rows - 2 && col == 0 && m_columns % 4 != 0)
                corner(1);
            if (row == m_rows - 2 && col == 0 && m_columns % 8 == 4)
                corner(2);
            if (row == m_rows + 4 && col == 2 && m_columns % 8 == 0)
                corner(3);
            do {
                // Anchors may lie outside the matrix while the sweep passes its edge, so the
                // bounds are tested before occupied indexes the array.
                if (row < m_rows && col >= 0 && !occupied(row, col))
                    setSimple(row, col);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < m_columns);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < m_columns && !occupied(row, col))
                    setSimple(row, col);
                row += 2;
                col -= 2;
            } while (row < m_rows && col >= 0);
            row += 3;
            col += 1;
        } while (row < m_rows || col < m_columns);
        // The fixed pattern of sizes whose bottom-right 2 × 2 modules carry no codeword.
        const std::size_t last = m_occupied.size() - 1;
        // In a 10 × 10 matrix this darkens (9,9) and (8,8); the other two modules of the square
        // keep their initial light value.
        if (m_occupied[last] == 0) {
            const std::size_t diagonal = last - static_cast<std::size_t>(m_columns) - 1;
            m_matrix[last] = 1;
            m_matrix[diagonal] = 1;
        }
    }

    [[nodiscard]] bool module(int row, int col) const { return m_matrix[index(row, col)] != 0; }

private:
    [[nodiscard]] std::size_t index(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)
               + static_cast<std::size_t>(col);
    }

    [[nodiscard]] bool occupied(int row, int col) const { return m_occupied[index(row, col)] != 0; }

    void set(int row, int col, bool dark)
    {
        const std::size_t i = index(row, col);
        m_matrix[i] = dark ? 1 : 0;
        m_occupied[i] = 1;
    }

    [[nodiscard]] int nextCodeword() { return (*m_codewords)[static_cast<std::size_t>(m_next++)]; }

    // Writes one bit of a codeword, bit 0 being the most significant. Positions above or left of
    // the matrix wrap to the opposite edge with a sideways shift that depends on the size. In a 10
    // × 10 matrix (-2,2) moves to row 8 and shifts by 4 - 14 % 8 = -2, ending at (8,0).
    void setXY(int row, int col, int value, int bit)
    {
        if (row < 0) {
            row += m_rows;
            col += 4 - ((m_rows + 4) % 8);
        }
        // Tested after the row wrap, because that wrap changes col.
        if (col < 0) {
            col += m_columns;
            row += 4 - ((m_columns + 4) % 8);
        }
        set(row, col, ((value >> (7 - bit)) & 1) != 0);
    }

    // Places a codeword as a 3 × 3 square lacking its top right module. The anchor (row, col) is
    // the bottom right module and takes the least significant bit, so a free anchor stands for a
    // free shape in the sweeps.
    void setSimple(int row, int col)
    {
        const int v = nextCodeword();
        setXY(row - 2, col - 2, v, 0);
        setXY(row - 2, col - 1, v, 1);
        setXY(row - 1, col - 2, v, 2);
        setXY(row - 1, col - 1, v, 3);
        setXY(row - 1, col, v, 4);
        setXY(row, col - 2, v, 5);
        setXY(row, col - 1, v, 6);
        setXY(row, col, v, 7);
    }

    // A corner position counted from the top or left edge, or (negative) from the bottom or right edge.
    struct CornerModule
    {
        int row;
        int col;
    };

    using Corner = std::array<CornerModule, 8>;

    // The four special corner shapes of ISO/IEC 16022 Annex F, most significant bit first.
    static constexpr std::array<Corner, 4> kCorners = {{
            {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
            {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}},
            {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
            {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}},
    }};

    // Negative entries are resolved against the matrix size before setXY, so its wrapping does not
    // apply: in a 12 × 12 matrix {-1, 0} is (11,0) and {0, -2} is (0,10).
    void corner(int shape)
    {
        const int v = nextCodeword();
        const Corner& modules = kCorners[static_cast<std::size_t>(shape)];
        for (int bit = 0; bit < 8; ++bit) {
            const CornerModule& m = modules[static_cast<std::size_t>(bit)];
            setXY(m.row < 0 ? m_rows + m.row : m.row, m.col < 0 ? m_columns + m.col : m.col, v, bit);
        }
    }

    int m_rows;
    int m_columns;
    std::vector<std::uint8_t> m_matrix;
    std::vector<std::uint8_t> m_occupied;
    // Borrowed from the caller and read while setValues runs; module() needs just the finished
    // matrix.
    const std::vector<int>* m_codewords = nullptr;
    int m_next = 0;
};

ModuleGrid merge(const CodeLayout& layout, const CodeSize& size)
{
    ModuleGrid symbol(size.columns, size.rows);
    const int regionRows = size.regionRows();
    const int regionColumns = size.regionColumns();
    // Finder and alignment patterns: solid left and bottom edges, dotted top and right edges per region.
    for (int y = 0; y < size.rows; y += regionRows + 2) {
        for (int x = 0; x < size.columns; x += 2)
            symbol.set(x, y);
        for (int x = 0; x < size.columns; ++x)
            symbol.set(x, y + regionRows + 1);
    }
    for (int x = 0; x < size.columns; x += regionColumns + 2) {
        for (int y = 0; y < size.rows; ++y)
            symbol.set(x, y);
        for (int y = 1; y < size.rows; y += 2)
            symbol.set(x + regionColumns + 1, y);
    }
    for (int r = 0; r < size.matrixRows(); ++r) {
        // Skips the borders of the preceding regions and the top edge of its own. With 14 rows per
        // region, matrix row 13 lands on symbol row 14 and row 14 on 17, past a bottom edge and a
        // dotted top edge.
        const int y = (r / regionRows) * (regionRows + 2) + r % regionRows + 1;
        for (int c = 0; c < size.matrixColumns(); ++c) {
            if (layout.module(r, c))
                symbol.set((c / regionColumns) * (regionColumns + 2) + c % regionColumns + 1, y);
        }
    }
    return symbol;
}

} // namespace

void DataMatrixEncoder::ascii(const QString& text)
{
    const auto n = text.size();
    m_bytes.reserve(m_bytes.size() + n * 2);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit > 255) {
            // ASCII encodation reaches Latin-1 at most; a higher unit would be written as a wrong character.
            throw BarcodeException(
                    QStringLiteral("Unable to encode \"%1\" to Data Matrix Barcode").arg(text.at(i)));
        }
        const bool digit = unit >= u'0' && unit <= u'9';
        // Digits pair greedily from the left: "123" becomes 142 for "12" and then 52 for the
        // single "3".
        if (digit && i + 1 < n && text.at(i + 1).unicode() >= u'0' && text.at(i + 1).unicode() <= u'9') {
            m_bytes.append(static_cast<char>(130 + 10 * (unit - u'0') + (text.at(i + 1).unicode() - u'0')));
            ++i;
        } else if (unit <= 127) {
            m_bytes.append(static_cast<char>(unit + 1));
        } else {
            // 235 announces that the next codeword stands for a character above 127: U+00E9 (233)
            // becomes 235, 106.
            m_bytes.append(static_cast<char>(235));
            m_bytes.append(static_cast<char>(unit - 127));
        }
    }
}

const BarcodeCharSet& BarcodeDataMatrix::charSet() const
{
    return everyByte();
}

Barcode2DMatrix BarcodeDataMatrix::convert(const QByteArray& data) const
{
    return convertCodewords(codewords(decodeUtf8(data)));
}

QByteArray BarcodeDataMatrix::codewords(const QString& text)
{
    DataMatrixEncoder encoder;
    encoder.ascii(text);
    return encoder.toBytes();
}

Barcode2DMatrix BarcodeDataMatrix::convertCodewords(const QByteArray& codewords)
{
    const auto count = static_cast<int>(codewords.size());
    const CodeSize* size = nullptr;
    // The sizes are listed by rising capacity, so the first fit is the smallest. Three codewords
    // fit 10 × 10; a fourth moves on to 12 × 12, which holds five.
    for (const CodeSize& candidate : kSizes) {
        if (candidate.dataCodewords() >= count) {
            size = &candidate;
            break;
        }
    }
    if (size == nullptr)
        throw BarcodeException(QStringLiteral("Too much data to encode"));

    std::vector<int> words;
    words.reserve(static_cast<std::size_t>(size->dataCodewords() + size->checkCodewords));
    // Codewords above 127 may be negative as char; the unsigned cast restores 0 to 255.
    for (const char c : codewords)
        words.push_back(static_cast<unsigned char>(c));
    addPadding(words, size->dataCodewords());
    addErrorCorrection(words, *size);

    CodeLayout layout(size->matrixRows(), size->matrixColumns());
    layout.setValues(words);
    return merge(layout, *size).toMatrix();
}

} // namespace orv
