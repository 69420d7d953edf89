/*
 * Builds the context menu of an element and turns each chosen entry into an event on the bus.
 * Nothing is edited here: the handlers carry only the set id and the entry's own values, captured
 * by copy, so they stay valid after the function returns.
 */
#include "editor/element_menu.h"

#include "base/event_bus.h"
#include "editor/edit_events.h"

#include <QAction>
#include <QMenu>

namespace orv::ElementMenu {
namespace {

// Taken by value with its concrete type, so each kind of record reaches the bus as itself.
void post(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

} // namespace

QMenu*
create(QWidget* parent, bool locked, qint64 setId, const std::function<QString(const QString&)>& translate)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("elementMenu"));
    // The menu deletes itself once closed, so a caller must not use the pointer after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* lock = menu->addAction(translate(locked ? QStringLiteral("unlock") : QStringLiteral("lock")));
    lock->setObjectName(QStringLiteral("menuLock"));
    // Posts the state to reach, fixed when the menu is built: a menu made for a locked element
    // shows "unlock" and posts false.
    QObject::connect(lock, &QAction::triggered, [locked, setId] {
        post(LockedElementEvent{{}, !locked, setId});
    });
    menu->addSeparator();
    QAction* copy = menu->addAction(translate(QStringLiteral("copy")));
    copy->setObjectName(QStringLiteral("menuCopy"));
    QObject::connect(copy, &QAction::triggered, [setId] { post(CopyElementEvent{{}, setId}); });
    menu->addSeparator();
    QMenu* rotate = menu->addMenu(translate(QStringLiteral("rotate")));
    rotate->setObjectName(QStringLiteral("menuRotate"));
    // One angle feeds the text, the object name and the event: 90 gives "menuRotate90" and a turn
    // by 90.
    for (const int angle : {90, 180, 270}) {
        QAction* turn =
                rotate->addAction(translate(QStringLiteral("rotate")) + QStringLiteral(" %1°").arg(angle));
        turn->setObjectName(QStringLiteral("menuRotate%1").arg(angle));
        QObject::connect(turn, &QAction::triggered, [angle, setId] {
            post(RotateElementEvent{{}, angle, setId});
        });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(translate(QStringLiteral("delete")));
    remove->setObjectName(QStringLiteral("menuDelete"));
    QObject::connect(remove, &QAction::triggered, [setId] { post(DeleteElementEvent{{}, setId}); });
    return menu;
}

} // namespace orv::ElementMenu
