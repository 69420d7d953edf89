/*
 * Builds a message panel with two buttons, places it on a modal layer and returns a handle to that
 * layer with its result. Cancel closes the layer directly, while the other button only runs the
 * caller's function.
 */
#include "shell/common_dialog.h"

#include "shell/dialog_parts.h"
#include "shell/modal_layer.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

DialogHandle showCommonDialog(QWidget* context, const QString& message, std::function<void()> onConfirm)
{
    auto* layer = new ModalLayer(context, AppTheme::kBarrier, true);
    // The pointer turns null once the layer is destroyed, so neither the cancel click nor the
    // returned handle is left with a dangling address.
    const QPointer<ModalLayer> guard(layer);
    QVBoxLayout* column = nullptr;
    QWidget* body = DialogParts::panel(QStringLiteral("commonDialog"), 6, &column);
    column->setContentsMargins(0, 24, 0, 0);
    auto* label = new QLabel(message);
    label->setObjectName(QStringLiteral("commonDialogMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* cancel = DialogParts::button(orv::tr("cancel"), false, QStringLiteral("commonDialogCancel"));
    QObject::connect(cancel, &QPushButton::clicked, layer, [guard] {
        if (guard)
            guard->close();
    });
    auto* sure = DialogParts::button(orv::tr("buttonSure"), true, QStringLiteral("commonDialogSure"));
    // Nothing here closes the dialog: with an empty function a click has no effect and the dialog
    // stays open.
    QObject::connect(sure, &QPushButton::clicked, layer, [onConfirm = std::move(onConfirm)] {
        if (onConfirm)
            onConfirm();
    });
    // Equal stretch and no spacing split a panel 400 wide into two buttons of 200.
    row->addWidget(cancel, 1);
    row->addWidget(sure, 1);
    column->addLayout(row);
    layer->setPanel(body, QSize(400, 180));
    return {guard, layer->result()};
}

} // namespace orv
