#pragma once

#include <QString>

#include <functional>

namespace orv::SheetTexts {

/// The user-visible text of a key of the spreadsheet import ("colF", "emptySheet", ...): the installed
/// translator's when it knows the key, else the built-in English text, else the key itself.
[[nodiscard]] QString text(const QString& key);

/// Routes lookups to the program's translation tables; an empty function restores the English texts.
void setTranslator(std::function<QString(const QString& key)> translator);

} // namespace orv::SheetTexts
