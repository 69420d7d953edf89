#include "print/pdf_document.h"

#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace orv {
namespace {

// Objects 1 and 2 are the catalogue and the page tree; the tree is written last, when its pages are known.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
// zlib's fastest level: row images are mostly flat white and compress well at any level.
constexpr int kCompression = 1;

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// A text string as UTF-16BE with its byte-order mark, so any title survives.
QByteArray textString(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// The zlib stream of `data` at the fastest level. The input is already run-length coded; zlib's own
// run-only strategies were both larger and slower on it than its normal matching.
QByteArray deflate(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, kCompression, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// PDF run-length coding: long runs of one byte become two bytes. Rows of labels are mostly runs, so this
// shrinks them several times over before the slower deflate sees them.
QByteArray runLength(const QByteArray& data)
{
    const auto* in = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    // At worst one length byte per 128 literal bytes, and the end mark.
    QByteArray out(size + size / 128 + 2, Qt::Uninitialized);
    auto* write = reinterpret_cast<uchar*>(out.data());
    qsizetype i = 0;
    while (i < size) {
        const uchar value = in[i];
        qsizetype run = 1;
        while (i + run < size && run < 128 && in[i + run] == value)
            ++run;
        if (run >= 2) {
            *write++ = static_cast<uchar>(257 - run);
            *write++ = value;
            i += run;
            continue;
        }
        // Literal bytes up to the next pair of equal bytes.
        qsizetype literal = 1;
        while (i + literal < size && literal < 128
               && (i + literal + 1 >= size || in[i + literal] != in[i + literal + 1]))
            ++literal;
        *write++ = static_cast<uchar>(literal - 1);
        std::memcpy(write, in + i, static_cast<std::size_t>(literal));
        write += literal;
        i += literal;
    }
    *write++ = 128;
    out.resize(write - reinterpret_cast<uchar*>(out.data()));
    return out;
}

struct Raster
{
    QByteArray data;
    const char* colorSpace = "/DeviceGray";
    int bits = 8;
};

// The row as it lands on paper, in the smallest form that keeps every pixel.
Raster rasterOf(const QImage& row)
{
    QImage paper = row;
    if (row.format() != QImage::Format_RGB32) {
        paper = QImage(row.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, row);
    }
    const int width = paper.width();
    const int height = paper.height();
    Raster raster;
    raster.data.resize(static_cast<qsizetype>(width) * height);
    auto* gray = reinterpret_cast<uchar*>(raster.data.data());
    bool isGray = true;
    for (int y = 0; y < height && isGray; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
        uchar* out = gray + static_cast<qsizetype>(y) * width;
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int r = qRed(p);
            if (r != qGreen(p) || r != qBlue(p)) {
                isGray = false;
                break;
            }
            out[x] = static_cast<uchar>(r);
        }
    }
    if (!isGray) {
        raster.colorSpace = "/DeviceRGB";
        raster.data.resize(static_cast<qsizetype>(width) * height * 3);
        auto* out = reinterpret_cast<uchar*>(raster.data.data());
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                *out++ = static_cast<uchar>(qRed(line[x]));
                *out++ = static_cast<uchar>(qGreen(line[x]));
                *out++ = static_cast<uchar>(qBlue(line[x]));
            }
        }
        return raster;
    }
    const bool blackAndWhite =
            std::all_of(gray, gray + raster.data.size(), [](uchar v) { return v == 0 || v == 255; });
    if (!blackAndWhite)
        return raster;
    // One bit a pixel, 1 white; rows padded to whole bytes with white.
    const int stride = (width + 7) / 8;
    QByteArray bits(static_cast<qsizetype>(stride) * height, '\0');
    auto* packed = reinterpret_cast<uchar*>(bits.data());
    for (int y = 0; y < height; ++y) {
        const uchar* in = gray + static_cast<qsizetype>(y) * width;
        uchar* out = packed + static_cast<qsizetype>(y) * stride;
        for (int x = 0; x < stride * 8; ++x) {
            if (x >= width || in[x] != 0)
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    raster.data = std::move(bits);
    raster.bits = 1;
    return raster;
}

} // namespace

PdfDocument::PdfDocument(const QString& title)
    : m_title(title)
{
    m_bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Object numbers start at 1; the catalogue and page tree are reserved.
    m_offsets.assign(3, 0);
    m_offsets[kCatalog] = m_bytes.size();
    m_bytes += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
}

int PdfDocument::beginObject()
{
    const int object = static_cast<int>(m_offsets.size());
    m_offsets.push_back(m_bytes.size());
    m_bytes += QByteArray::number(object) + " 0 obj\n";
    return object;
}

int PdfDocument::writeImage(const QImage& image)
{
    const Raster raster = rasterOf(image);
    const QByteArray stream = deflate(runLength(raster.data));
    const int object = beginObject();
    m_bytes += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height "
               + QByteArray::number(image.height()) + " /ColorSpace " + raster.colorSpace
               + " /BitsPerComponent " + QByteArray::number(raster.bits)
               + " /Filter [/FlateDecode /RunLengthDecode] /Length " + QByteArray::number(stream.size())
               + " >>\nstream\n";
    m_bytes += stream;
    m_bytes += "\nendstream\nendobj\n";
    return object;
}

bool PdfDocument::addPage(const PdfPageInfo& page)
{
    if (m_saved || page.image.isNull())
        return false;
    if (!m_firstPage) {
        m_firstPage = page;
        m_firstPage->image = QImage();
    }
    if (page.image.cacheKey() != m_lastImageKey || m_lastImageObject == 0) {
        m_lastImageKey = page.image.cacheKey();
        m_lastImageObject = writeImage(page.image);
    }
    // PDF space starts at the bottom-left; the image is placed by scaling the unit square onto its box.
    const double bottom = page.size.height() - page.imageOrigin.y() - page.imageSize.height();
    const QByteArray content = "q " + number(page.imageSize.width()) + " 0 0 "
                               + number(page.imageSize.height()) + " " + number(page.imageOrigin.x()) + " "
                               + number(bottom) + " cm /Im0 Do Q\n";
    const int contentObject = beginObject();
    m_bytes += "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
               + "endstream\nendobj\n";
    const int pageObject = beginObject();
    m_bytes += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.size.width()) + " "
               + number(page.size.height()) + "] /Resources << /XObject << /Im0 "
               + QByteArray::number(m_lastImageObject) + " 0 R >> >> /Contents "
               + QByteArray::number(contentObject) + " 0 R >>\nendobj\n";
    m_pageObjects.push_back(pageObject);
    return true;
}

const QByteArray& PdfDocument::save()
{
    if (m_saved)
        return m_bytes;
    m_saved = true;
    m_offsets[kPages] = m_bytes.size();
    m_bytes += "2 0 obj\n<< /Type /Pages /Kids [";
    for (const int page : m_pageObjects)
        m_bytes += QByteArray::number(page) + " 0 R ";
    m_bytes += "] /Count " + QByteArray::number(pageCount()) + " >>\nendobj\n";
    const int info = beginObject();
    m_bytes += "<< /Title " + textString(m_title) + " /Creator (Orvelle) >>\nendobj\n";
    const qint64 xref = m_bytes.size();
    m_bytes += "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        m_bytes += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    m_bytes += "trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root 1 0 R /Info "
               + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return m_bytes;
}

} // namespace orv
