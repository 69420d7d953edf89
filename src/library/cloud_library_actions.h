#pragma once

#include "cloud/net_template.h"

#include <QString>

#include <optional>

class QWidget;

namespace orv {

/// What the cloud library pages do with a cloud template beyond listing it, and the share-code pop-up.
namespace CloudLibraryActions {

/// Share kinds of a cloud template.
inline constexpr int kPrivateKind = 1;
inline constexpr int kPublicKind = 2;

/// Asks the service for a share code of `netTemplate`. A code is shown with `showShareCodePop`, then the
/// template is downloaded and kept as shared from me; a reply without a code, or a refused request, shows
/// an error toast.
void netTemplateShare(QWidget* context, const NetTemplate& netTemplate, int kind);

/// Copies the share text of a new code to the clipboard, records the code in the share-code history and
/// shows the text in an alert.
void showShareCodePop(QWidget* context, const QString& name, const QString& code);

/// The code in a pasted share text. A malformed text gives the error toast "inputCodeTip", one of this
/// installation's own codes the information toast "shareFromMeToast"; both give nothing.
[[nodiscard]] std::optional<QString> getSharedTemplateCode(QWidget* context, const QString& text);

/// The text a share code travels in: the template's name, the code between two printer signs, and how to
/// open it.
[[nodiscard]] QString shareText(const QString& name, const QString& code);

} // namespace CloudLibraryActions
} // namespace orv
