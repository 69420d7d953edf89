#pragma once

#include <QString>

namespace orv::StyleUtils {

/// The interface language code ("en", "zh_CN", ...), kept here until the language settings install theirs.
void setLanguage(const QString& language);
[[nodiscard]] QString language();

/// The placeholder text of a new text element, by interface language. It is never printed.
[[nodiscard]] QString getCustomDefaultText();

/// Whether a text is one of the placeholders a new text element starts with, in any language and in the
/// form older files stored ("DoubleClickInput").
[[nodiscard]] bool isInputPlaceholder(const QString& text);

} // namespace orv::StyleUtils
