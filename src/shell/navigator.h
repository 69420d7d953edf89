#pragma once

#include "shell/alert_dialog.h"

#include <QString>
#include <QVariantMap>

class QWidget;

/// Full pages pushed over the main content of a window, the newest on top.
namespace orv::Navigator {

/// Shows `page` (taken over) over the whole window of `context`; the result completes with the value it is
/// popped with.
DialogHandle
push(QWidget* context, QWidget* page, const QString& routeName = {}, const QVariantMap& arguments = {});

/// Pushes the page of a named route; an unknown name pushes nothing and answers an empty handle.
DialogHandle pushNamed(QWidget* context, const QString& routeName, const QVariantMap& arguments = {});

/// Closes the pushed page or dialog holding `widget` with `value`; false on the main content itself.
bool maybePop(const QWidget* widget, const QVariant& value = {});

} // namespace orv::Navigator
