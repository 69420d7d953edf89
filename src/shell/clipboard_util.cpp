/*
 * Reads and writes clipboard text through QGuiApplication, so the application object must exist
 * first; content without text, such as a bare image, reads as absent.
 */
#include "shell/clipboard_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orv::ClipboardUtil {

std::optional<QString> getData()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    return data->text();
}

void setData(const QString& text)
{
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
}

} // namespace orv::ClipboardUtil
