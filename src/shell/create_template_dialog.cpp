/*
 * Opens a page for a new template, taken from an installed factory or else from a simple built-in
 * form. On confirmation the form turns its fields into a template set, closes its dialog and sends
 * the set out on the event bus, so whoever opened the dialog gets no template from the handle.
 */
#include "shell/create_template_dialog.h"

#include "base/event_bus.h"
#include "base/time_utils.h"
#include "shell/app_events.h"
#include "shell/modal_layer.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace orv {
namespace {

// The slot is created on first use and holds an empty function until a factory is installed, which
// showCreateTemplateDialog reads as a call for the built-in form.
CreatePageFactory& factorySlot()
{
    static CreatePageFactory factory;
    return factory;
}

// The least a new template needs until the template tools bring their page: a name and a size.
QWidget* defaultCreatePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("createPage"));
    auto* form = new QFormLayout(page);
    form->setContentsMargins(40, 40, 40, 40);
    auto* name = new QLineEdit(orv::tr("newTemplate"));
    name->setObjectName(QStringLiteral("createName"));
    auto* width = new QSpinBox;
    width->setObjectName(QStringLiteral("createWidth"));
    width->setRange(1, 1000);
    width->setValue(50);
    width->setSuffix(QStringLiteral(" mm"));
    auto* height = new QSpinBox;
    height->setObjectName(QStringLiteral("createHeight"));
    height->setRange(1, 1000);
    height->setValue(30);
    height->setSuffix(QStringLiteral(" mm"));
    form->addRow(orv::tr("templateNameS"), name);
    form->addRow(orv::tr("templateWidthS"), width);
    form->addRow(orv::tr("templateHeightS"), height);
    auto* confirm = new QPushButton(orv::tr("confirm"));
    confirm->setObjectName(QStringLiteral("createConfirm"));
    form->addRow(confirm);
    QObject::connect(confirm, &QPushButton::clicked, page, [page, name, width, height] {
        // The clock is read once so that all three time arguments of the set are equal.
        const qint64 now = TimeUtils::currentTimeMillis();
        // A name of blanks alone falls back to the default title; otherwise the outer blanks are
        // cut.
        const QString title =
                name->text().trimmed().isEmpty() ? orv::tr("newTemplate") : name->text().trimmed();
        // Millimetres become units at 8 per millimetre: the default 50 × 30 gives 400 × 240.
        TemplateSet set = TemplateSet::create(now, title, width->value() * 8, height->value() * 8, now, now);
        // The fields have been read by now, and no captured pointer is used after this call, so
        // the page may go away with its dialog. The dialog is told to close before listeners
        // receive the event.
        closeDialog(page);
        EventBusExt::getDefault().fire(
                CreateTemplatePageEvent{{}, std::make_shared<TemplateSet>(std::move(set))});
    });
    return page;
}

} // namespace

// Affects dialogs opened later; an empty function brings the built-in form back.
void setCreatePageFactory(CreatePageFactory factory)
{
    factorySlot() = std::move(factory);
}

DialogHandle showCreateTemplateDialog(QWidget* context)
{
    // The page is made anew for each opening.
    QWidget* page = factorySlot() ? factorySlot()() : defaultCreatePage();
    return showPageDialog(context, orv::tr("fragmentTemplateNew"), page);
}

} // namespace orv
