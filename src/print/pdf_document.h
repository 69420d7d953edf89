#pragma once

#include "print/print_task.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace orv {

/// One row image as a PDF image stream: run-length coded, then deflated.
struct EncodedImage
{
    int width = 0;
    int height = 0;
    const char* colorSpace = "/DeviceGray";
    int bits = 8;
    /// Empty when zlib failed.
    QByteArray stream;
};

/// A PDF document built in memory, one page per row, each page with its own exact size in points and the
/// row image as its only content. Images are stored losslessly (bar edges must stay sharp): one bit per pixel
/// when the row is black and white only, one grey channel when it has no colour, else RGB; transparent parts
/// are white, as on paper. A page reused from the row cache reuses its image object.
class PdfDocument
{
public:
    explicit PdfDocument(const QString& title = {});
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    /// False (and nothing added) for a page without an image or after `save`.
    [[nodiscard]] bool addPage(const PdfPageInfo& page);

    [[nodiscard]] int pageCount() const { return static_cast<int>(m_pageObjects.size() + m_pending.size()); }

    /// The size and margins of the first page, in points; absent while the document is empty.
    [[nodiscard]] const std::optional<PdfPageInfo>& firstPage() const { return m_firstPage; }

    /// Ends the document and gives its bytes; later calls give the same bytes and add no pages.
    [[nodiscard]] const QByteArray& save();

private:
    /// A page added but not yet written: its image (when new) is still being encoded.
    struct Pending
    {
        QSizeF size;
        QPointF imageOrigin;
        QSizeF imageSize;
        /// Not valid when the page shows the image of the page before.
        QFuture<EncodedImage> image;
        /// The bytes of the image held while it is encoded; 0 for a page reusing the one before.
        qsizetype imageBytes = 0;
    };

    /// Pages whose encoding may run ahead of the writing, which bounds the images held at once.
    [[nodiscard]] static int maxPending();
    int beginObject();
    int writeImage(const EncodedImage& image);
    void writeFirstPending();

    QString m_title;
    QByteArray m_bytes;
    std::vector<qint64> m_offsets;
    std::vector<int> m_pageObjects;
    std::optional<PdfPageInfo> m_firstPage;
    qint64 m_lastImageKey = 0;
    int m_lastImageObject = 0;
    bool m_hasImage = false;
    std::deque<Pending> m_pending;
    qsizetype m_pendingBytes = 0;
    bool m_saved = false;
};

} // namespace orv
