#pragma once

#include "shell/drop_down_button.h"

#include <QList>
#include <QString>

#include <functional>

namespace orv {

/// A font offered to the user, as the font list of the program has it.
struct FontChoice
{
    QString id;
    QString name;
    /// The family the entry is written in.
    QString family;
    /// One of the program's own fonts (else a font of the system).
    bool appFont = false;
};

/// Where the font pickers read the program's font list from; the fonts area installs it.
void setFontChoiceSource(std::function<QList<FontChoice>()> source);

/// The entries of every font picker: the disabled header "appFont", the program's own fonts, then, once
/// system fonts are known, the disabled header "localFont" and the system fonts. Each group is taken from
/// the font list the first time it is not empty and kept for the rest of the run.
[[nodiscard]] QList<DropDownItem> getFontDropdownItems();

/// The name a font is shown by: the program's own fonts, whose stored names are Chinese, are named in the
/// interface language; any other font by its own name.
[[nodiscard]] QString fontDisplayName(const QString& name);

/// Forgets the kept groups; tests start anew.
void resetFontDropdownItems();

} // namespace orv
