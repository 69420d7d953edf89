#pragma once

#include "cloud/net_template.h"

#include <functional>

class QWidget;

namespace orv {

/// What the cloud library pages do with a cloud template beyond listing it.
namespace CloudLibraryActions {

/// Share kinds of a cloud template.
inline constexpr int kPrivateKind = 1;
inline constexpr int kPublicKind = 2;

/// Asks the service for a share code of `netTemplate`. A code goes to the share-code hook, or, without
/// one, its share text is copied and shown; a failed request shows an error toast.
void netTemplateShare(QWidget* context, const NetTemplate& netTemplate, int kind);

/// Replaces what happens with a new share code (the share-code history and the shared-from-me copy live
/// there); an empty function restores the copy-and-show default.
using ShareCodeHook =
        std::function<void(QWidget* context, const NetTemplate& netTemplate, const QString& code)>;
void setShareCodeHook(ShareCodeHook hook);

/// The text a share code travels in: the template's name, the code between two printer signs, and how to
/// open it.
[[nodiscard]] QString shareText(const QString& name, const QString& code);

} // namespace CloudLibraryActions
} // namespace orv
