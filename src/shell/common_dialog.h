#pragma once

#include "shell/alert_dialog.h"

#include <QString>

#include <functional>

class QWidget;

namespace orv {

/// The small confirmation: the message and two equal buttons, "cancel" (closes it) and "buttonSure" (runs
/// `onConfirm`, which closes the dialog itself through the handle before doing its work).
DialogHandle showCommonDialog(QWidget* context, const QString& message, std::function<void()> onConfirm);

} // namespace orv
