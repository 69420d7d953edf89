#pragma once

#include "print/print_task.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPdfWriter;

namespace orv {

/// A PDF document built in memory, one page per row, each page with its own size.
class PdfDocument
{
public:
    explicit PdfDocument(const QString& title = {});
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void addPage(const PdfPageInfo& page);

    [[nodiscard]] int pageCount() const { return m_pageCount; }

    /// The size and margins of the first page, in points; absent while the document is empty.
    [[nodiscard]] const std::optional<PdfPageInfo>& firstPage() const { return m_firstPage; }

    /// Ends the document and gives its bytes; later calls give the same bytes.
    [[nodiscard]] const QByteArray& save();

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::optional<PdfPageInfo> m_firstPage;
    int m_pageCount = 0;
    bool m_saved = false;
};

} // namespace orv
