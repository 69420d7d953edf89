#pragma once

#include "editpage/material_list_page.h"
#include "editpage/quote_page.h"
#include "model/template_set.h"
#include "shell/alert_dialog.h"

#include <functional>
#include <memory>

class QWidget;

namespace orv {

/// The new-template dialog (title "fragmentTemplateNew"). On confirmation it posts
/// `CreateTemplatePageEvent` with the new set, then runs `onCreated` with it; cancelling runs nothing.
DialogHandle showNewTemplateDialog(QWidget* context, std::function<void(const TemplateSet&)> onCreated = {});

/// The size dialog over an open set (title "templateSet"). A confirmation writes the new size, outline and
/// columns into `set`; `done` runs when the dialog has closed, confirmed or not.
DialogHandle
showTemplateSizeDialog(QWidget* context, std::shared_ptr<TemplateSet> set, std::function<void()> done);

/// Makes the shell's new-template command (`showCreateTemplateDialog`) open the size dialog.
void installTemplateDialogs();

} // namespace orv
