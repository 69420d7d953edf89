#include "library/cloud_library_actions.h"

#include "cloud/share_request.h"
#include "shell/alert_dialog.h"
#include "shell/clipboard_util.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QPointer>

namespace orv::CloudLibraryActions {
namespace {

ShareCodeHook& shareCodeHook()
{
    static ShareCodeHook hook;
    return hook;
}

void showShareCode(QWidget* context, const NetTemplate& netTemplate, const QString& code)
{
    const QString text = shareText(netTemplate.name, code);
    ClipboardUtil::setData(text);
    AlertOptions options;
    options.rightButtonText = orv::tr("msgToPaste");
    showAlertDialog(context, orv::tr("msgShareCodeGenerated"), text, options);
}

} // namespace

QString shareText(const QString& name, const QString& code)
{
    const QString printer = QString::fromUtf8("\xF0\x9F\x96\xA8");
    return QString::fromUtf8("【") + name + QString::fromUtf8("】,") + orv::tr("msgCopyMsg")
           + QLatin1Char('\n') + printer + code + printer + QString::fromUtf8("，") + QLatin1Char('\n')
           + QLatin1Char(' ') + orv::tr("msgOpen") + QString::fromUtf8(" 👉 ") + orv::tr("appName")
           + QString::fromUtf8(" APP👈");
}

void setShareCodeHook(ShareCodeHook hook)
{
    shareCodeHook() = std::move(hook);
}

void netTemplateShare(QWidget* context, const NetTemplate& netTemplate, int kind)
{
    const QPointer<QWidget> guard(context);
    ShareRequest::createShareCode(
            netTemplate.id,
            kind,
            [guard, netTemplate](const nlohmann::ordered_json& data) {
                // No code in the reply: nothing to share.
                QString code;
                if (data.is_string())
                    code = QString::fromStdString(data.get<std::string>());
                else if (data.is_number_integer())
                    code = QString::number(data.get<qint64>());
                if (code.isEmpty() || !guard)
                    return;
                if (shareCodeHook())
                    shareCodeHook()(guard, netTemplate, code);
                else
                    showShareCode(guard, netTemplate, code);
            },
            [guard](int, const QString& message) { toast(guard, message, kToastError); });
}

} // namespace orv::CloudLibraryActions
