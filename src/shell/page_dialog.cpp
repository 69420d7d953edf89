#include "shell/page_dialog.h"

#include "shell/dialog_parts.h"
#include "shell/global_config.h"
#include "shell/listener_keyboard_key.h"
#include "shell/modal_layer.h"
#include "shell/router.h"

#include <QVBoxLayout>

namespace orv {

DialogHandle
showPageDialog(QWidget* context, const QString& title, QWidget* page, const PageDialogOptions& options)
{
    auto* layer = new ModalLayer(context, options.barrierColor, false);
    const QPointer<ModalLayer> guard(layer);
    if (!options.routeName.isEmpty() || !options.routeArguments.isEmpty())
        Router::setRoute(page, options.routeName, options.routeArguments);

    QVBoxLayout* column = nullptr;
    QWidget* body = DialogParts::panel(QStringLiteral("pageDialog"), 0, &column);
    const QPointer<QWidget> pageGuard(page);
    column->addWidget(DialogParts::titleBar(title, 50, QStringLiteral("pageDialog"), [guard, pageGuard] {
        if (auto* handler = dynamic_cast<DialogCloseHandler*>(pageGuard.data())) {
            handler->onDialogCloseRequested();
            return;
        }
        if (guard)
            guard->close();
    }));
    column->addWidget(page, 1);

    QWidget* panel = body;
    if (options.listener) {
        panel = new ListenerKeyboardKey(
                Qt::Key_Escape,
                [guard] {
                    if (guard)
                        guard->close();
                },
                body);
    }
    layer->setPanel(panel, GlobalConfig::pageDialogSize());
    return {guard, layer->result()};
}

} // namespace orv
