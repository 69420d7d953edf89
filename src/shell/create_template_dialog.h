#pragma once

#include "shell/alert_dialog.h"

#include <functional>

class QWidget;

namespace orv {

/// Makes the new-template page; the template tools install theirs. The page closes its dialog itself
/// after it posted `CreateTemplatePageEvent`.
using CreatePageFactory = std::function<QWidget*()>;
void setCreatePageFactory(CreatePageFactory factory);

/// The new-template page in a page dialog titled "fragmentTemplateNew".
DialogHandle showCreateTemplateDialog(QWidget* context);

} // namespace orv
