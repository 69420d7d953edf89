/*
 * Turns a cloud template into a share text and reads codes back out of pasted ones. Sharing asks
 * the service for a code, and the reply leads to the clipboard, the code history and an alert
 * before a copy of the template is kept. Results arrive in callbacks, so the calling widget is
 * held through a guarded pointer and the template by value.
 */
#include "library/cloud_library_actions.h"

#include "cloud/share_code_manager.h"
#include "cloud/share_request.h"
#include "shell/alert_dialog.h"
#include "shell/clipboard_util.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QPointer>

namespace orv::CloudLibraryActions {

QString shareText(const QString& name, const QString& code)
{
    // The same sign goes on both sides of the code. With P for the sign, code X1 gives a second
    // line that starts with PX1P, and the line after it starts with a space.
    const QString printer = ShareCodeManager::printerSign();
    return QString::fromUtf8("【") + name + QString::fromUtf8("】,") + orv::tr("msgCopyMsg")
           + QLatin1Char('\n') + printer + code + printer + QString::fromUtf8("，") + QLatin1Char('\n')
           + QLatin1Char(' ') + orv::tr("msgOpen") + QString::fromUtf8(" 👉 ") + orv::tr("appName")
           + QString::fromUtf8(" APP👈");
}

void showShareCodePop(QWidget* context, const QString& name, const QString& code)
{
    const QString text = shareText(name, code);
    // The clipboard and the history are filled before the alert opens, so neither depends on how
    // the user closes it.
    ClipboardUtil::setData(text);
    ShareCodeManager::setShareCode(code);
    AlertOptions options;
    options.rightButtonText = orv::tr("msgToPaste");
    showAlertDialog(context, orv::tr("msgShareCodeGenerated"), text, options);
}

std::optional<QString> getSharedTemplateCode(QWidget* context, const QString& text)
{
    // Only a foreign code is returned. An own code gets its own message and leaves early, while a
    // malformed text falls out of the switch to the error toast below it.
    const ShareCodeManager::ExtractedCode found = ShareCodeManager::extractCode(text);
    switch (found.kind) {
    case ShareCodeManager::Extraction::Code:
        return found.code;
    case ShareCodeManager::Extraction::OwnCode:
        toast(context, orv::tr("shareFromMeToast"), kToastInfo);
        return std::nullopt;
    case ShareCodeManager::Extraction::Malformed:
        break;
    }
    toast(context, orv::tr("inputCodeTip"), kToastError);
    return std::nullopt;
}

void netTemplateShare(QWidget* context, const NetTemplate& netTemplate, int kind)
{
    // The widget may be destroyed while the request runs; the QPointer then turns null instead of
    // dangling.
    const QPointer<QWidget> guard(context);
    ShareRequest::createShareCode(
            netTemplate.id,
            kind,
            [guard, netTemplate](const nlohmann::ordered_json& data) {
                // A reply can succeed and still hold no code. Leaving here keeps the clipboard,
                // the history and the kept copies unchanged.
                const std::optional<QString> code = ShareCodeManager::codeFromReply(data);
                if (!code) {
                    toast(guard, orv::tr("shareCodeMissing"), kToastError);
                    return;
                }
                showShareCodePop(guard, netTemplate.name, *code);
                // Reached only with a code in hand, so a failed share keeps no copy.
                ShareCodeManager::keepSharedCopy(netTemplate);
            },
            [guard](int, const QString& message) { toast(guard, message, kToastError); });
}

} // namespace orv::CloudLibraryActions
