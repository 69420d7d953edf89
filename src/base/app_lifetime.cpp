#include "base/app_lifetime.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <utility>

namespace orv::AppLifetime {
namespace {

struct Registry
{
    QPointer<QCoreApplication> application;
    QList<QPointer<QObject>> objects;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// A post routine: run by the application object's destructor before it stops delivering events.
void endRegistered()
{
    Registry& current = registry();
    const QList<QPointer<QObject>> objects = std::exchange(current.objects, {});
    current.application = nullptr;
    for (auto it = objects.crbegin(); it != objects.crend(); ++it)
        delete it->data();
}

} // namespace

void endWhileTheApplicationLives(QObject* object)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || object == nullptr)
        return;
    Registry& current = registry();
    // The routines are the application object's own: a later one needs them again.
    if (current.application != application) {
        current.application = application;
        current.objects.clear();
        qAddPostRoutine(endRegistered);
    }
    current.objects.append(object);
}

} // namespace orv::AppLifetime
