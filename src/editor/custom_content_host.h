#pragma once

#include "model/custom_data.h"

#include <QString>

namespace orv {

class ElData;

/// What the inline content editor needs from the page it sits on. The editing page implements it with its
/// toasts, translations and its tab's elements; tests stub it.
class CustomContentHost
{
public:
    virtual ~CustomContentHost() = default;

    /// Shows the error toast of a translation key.
    virtual void showErrorToast(const QString& key) = 0;

    /// The text of a translation key.
    [[nodiscard]] virtual QString translate(const QString& key) const { return key; }

    /// True when another text or code element of the page quotes `element`.
    [[nodiscard]] virtual bool isByQuote(const ElData& element) const = 0;

    /// The joined current texts of the elements a quote part names.
    [[nodiscard]] virtual QString quotedText(const CustomData& part) const { return part.changeContent; }

    /// Turns the window's and the editing page's keyboard shortcuts on or off.
    virtual void setShortcutsEnabled(bool enabled) = 0;
};

} // namespace orv
