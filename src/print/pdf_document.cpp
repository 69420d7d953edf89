#include "print/pdf_document.h"

#include <QPainter>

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

// The deflated bytes: zlib's stream without the length Qt puts in front.
QByteArray deflate(const QByteArray& data)
{
    return qCompress(data, kCompression).mid(4);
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
    QImage paper(row.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(0, 0, row);
    }
    const int width = paper.width();
    const int height = paper.height();
    bool gray = true;
    bool blackAndWhite = true;
    for (int y = 0; y < height && gray; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int r = qRed(p);
            if (r != qGreen(p) || r != qBlue(p)) {
                gray = false;
                break;
            }
            blackAndWhite = blackAndWhite && (r == 0 || r == 255);
        }
    }
    Raster raster;
    if (gray && blackAndWhite) {
        raster.bits = 1;
        const int stride = (width + 7) / 8;
        raster.data.resize(static_cast<qsizetype>(stride) * height);
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
            auto* out = reinterpret_cast<uchar*>(raster.data.data()) + static_cast<qsizetype>(y) * stride;
            for (int b = 0; b < stride; ++b) {
                uchar byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    // 1 is white in a one-bit grey image; padding bits stay white.
                    if (x >= width || qRed(line[x]) != 0)
                        byte |= static_cast<uchar>(0x80 >> bit);
                }
                out[b] = byte;
            }
        }
    } else if (gray) {
        raster.data.resize(static_cast<qsizetype>(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
            auto* out = reinterpret_cast<uchar*>(raster.data.data()) + static_cast<qsizetype>(y) * width;
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<uchar>(qRed(line[x]));
        }
    } else {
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
    }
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
    const QByteArray stream = deflate(raster.data);
    const int object = beginObject();
    m_bytes += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height "
               + QByteArray::number(image.height()) + " /ColorSpace " + raster.colorSpace
               + " /BitsPerComponent " + QByteArray::number(raster.bits) + " /Filter /FlateDecode /Length "
               + QByteArray::number(stream.size()) + " >>\nstream\n";
    m_bytes += stream;
    m_bytes += "\nendstream\nendobj\n";
    return object;
}

void PdfDocument::addPage(const PdfPageInfo& page)
{
    if (m_saved || page.image.isNull())
        return;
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
