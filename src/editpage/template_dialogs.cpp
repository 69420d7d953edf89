/*
 * Wraps the size page in page dialogs, with an empty page for a new set or over an open one, and
 * supplies the shell with a factory for it.
 */
#include "editpage/template_dialogs.h"

#include "editpage/create_page.h"
#include "shell/create_template_dialog.h"
#include "shell/modal_layer.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"

namespace orv {

DialogHandle showNewTemplateDialog(QWidget* context, std::function<void(const TemplateSet&)> onCreated)
{
    auto* page = new CreatePage;
    page->setOnCreated(std::move(onCreated));
    return showPageDialog(context, orv::tr("fragmentTemplateNew"), page);
}

DialogHandle
showTemplateSizeDialog(QWidget* context, std::shared_ptr<TemplateSet> set, std::function<void()> done)
{
    DialogHandle handle = showPageDialog(context, orv::tr("templateSet"), new CreatePage(std::move(set)));
    // The layer is the connection's context too, so the connection lasts no longer than the
    // dialog; without a layer `done` is not run.
    if (handle.layer && done)
        QObject::connect(handle.layer.data(), &ModalLayer::closed, handle.layer.data(), [done] { done(); });
    return handle;
}

void installTemplateDialogs()
{
    setCreatePageFactory([] { return new CreatePage; });
}

} // namespace orv
