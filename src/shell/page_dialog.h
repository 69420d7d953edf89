#pragma once

#include "shell/alert_dialog.h"
#include "shell/app_theme.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv {

/// A page that decides itself how its dialog's close icon closes it (the print page stops its run first).
/// Esc still closes the dialog directly.
class DialogCloseHandler
{
public:
    virtual ~DialogCloseHandler() = default;
    virtual void onDialogCloseRequested() = 0;
};

struct PageDialogOptions
{
    QColor barrierColor = AppTheme::kBarrier;
    /// Esc closes the dialog.
    bool listener = true;
    /// The route the page reads its name and arguments from (`Router::arguments`).
    QString routeName;
    QVariantMap routeArguments;
    /// When set, the title is this key's text and follows a change of language while the dialog is open.
    QString titleKey;
};

/// Shows `page` (taken over) in a dialog of `GlobalConfig::pageDialogSize`, bounded by the window: a title
/// bar 50 high in the primary colour with a close icon, the page below. The result completes with the value
/// the page closed it with (`closeDialog(page, value)`), invalid when closed by the icon or Esc. A click
/// outside never closes it.
DialogHandle
showPageDialog(QWidget* context, const QString& title, QWidget* page, const PageDialogOptions& options = {});

} // namespace orv
