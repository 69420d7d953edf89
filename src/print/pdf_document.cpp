#include "print/pdf_document.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace orv {
namespace {

QPageLayout layoutOf(const PdfPageInfo& page)
{
    return QPageLayout(QPageSize(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait,
                       page.margins,
                       QPageLayout::Point);
}

} // namespace

PdfDocument::PdfDocument(const QString& title)
    : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Orvelle"));
    // One device unit per point, so page geometry needs no conversion.
    m_writer->setResolution(72);
}

PdfDocument::~PdfDocument()
{
    if (m_painter != nullptr && m_painter->isActive())
        m_painter->end();
}

void PdfDocument::addPage(const PdfPageInfo& page)
{
    if (m_saved)
        return;
    m_writer->setPageLayout(layoutOf(page));
    if (m_painter == nullptr) {
        m_painter = std::make_unique<QPainter>();
        m_painter->begin(m_writer.get());
        m_firstPage = page;
        m_firstPage->image = QImage();
    } else {
        m_writer->newPage();
    }
    // The painter's origin is the top-left inside the margins.
    const QPointF origin = page.imageOrigin - QPointF(page.margins.left(), page.margins.top());
    m_painter->drawImage(QRectF(origin, page.imageSize), page.image);
    ++m_pageCount;
}

const QByteArray& PdfDocument::save()
{
    if (!m_saved) {
        m_saved = true;
        if (m_painter != nullptr)
            m_painter->end();
        m_buffer.close();
    }
    return m_bytes;
}

} // namespace orv
