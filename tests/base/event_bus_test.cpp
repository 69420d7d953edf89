/*
 * Posts events of a small type family to an `EventBus` and checks what its subscribers record, and
 * when. `fire()` only queues an event; `drain()` or Qt's event loop delivers it later, in posting
 * order. Most tests collect into a local string list or counter and keep each `Subscription` in a
 * variable, because dropping or cancelling it ends delivery. The cases cover base and derived
 * types, handlers that change the bus while it delivers, and handlers that throw.
 */
#include "base/event_bus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Base
{
    QString text;
};

struct Derived : Base
{
    using Parent = Base;
    int number = 0;
};

struct Grandchild : Derived
{
    using Parent = Derived;
};

struct Other
{};

TEST(EventBusTest, DeliversLaterInPostingOrder)
{
    EventBus bus;
    QStringList seen;
    auto subscription = bus.on<Base>([&seen](const Base& event) { seen << event.text; });
    bus.fire(Base{QStringLiteral("a")});
    bus.fire(Base{QStringLiteral("b")});
    EXPECT_TRUE(seen.isEmpty()) << "a sender never runs a receiver synchronously";
    bus.drain();
    EXPECT_EQ(seen, (QStringList{"a", "b"}));
}

TEST(EventBusTest, DeliversThroughTheEventLoop)
{
    EventBus bus;
    int count = 0;
    auto subscription = bus.on<Base>([&count](const Base&) { ++count; });
    bus.fire(Base{});
    EXPECT_EQ(count, 0);
    // No `drain()` here: `fire()` itself must have left work that one pass of Qt's event loop
    // picks up.
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(bus.hasPending());
}

TEST(EventBusTest, SubtypesReachSubscribersOfTheBaseTypeOnly)
{
    EventBus bus;
    QStringList seen;
    auto onBase = bus.on<Base>([&seen](const Base& event) { seen << "base:" + event.text; });
    auto onDerived = bus.on<Derived>([&seen](const Derived& event) {
        seen << "derived:" + event.text + QString::number(event.number);
    });
    auto onOther = bus.on<Other>([&seen](const Other&) { seen << "other"; });
    bus.fire(Derived{{QStringLiteral("x")}, 7});
    bus.fire(Base{QStringLiteral("y")});
    // No subscription names `Grandchild`, yet both the `Base` and the `Derived` subscriber must
    // see it, so delivery climbs more than one level: "z" with 9 gives "base:z" and "derived:z9".
    bus.fire(Grandchild{{{QStringLiteral("z")}, 9}});
    bus.drain();
    EXPECT_EQ(seen, (QStringList{"base:x", "derived:x7", "base:y", "base:z", "derived:z9"}));
}

TEST(EventBusTest, NothingArrivesAfterTheSubscriptionIsDropped)
{
    EventBus bus;
    int count = 0;
    {
        auto subscription = bus.on<Base>([&count](const Base&) { ++count; });
        bus.fire(Base{});
    }
    bus.drain();
    EXPECT_EQ(count, 0) << "posted before the drop, delivered after it";

    auto kept = bus.on<Base>([&count](const Base&) { ++count; });
    kept.cancel();
    EXPECT_FALSE(kept.active());
    bus.fire(Base{});
    bus.drain();
    EXPECT_EQ(count, 0);
}

TEST(EventBusTest, HandlersMayPostCancelAndSubscribe)
{
    EventBus bus;
    QStringList seen;
    // Both handles live outside the handler, which captures them by reference, so it can fill
    // `late` and cancel `self` while it runs.
    Subscription late;
    Subscription self;
    self = bus.on<Base>([&](const Base& event) {
        seen << event.text;
        if (event.text == u"first") {
            bus.fire(Base{QStringLiteral("second")});
            late = bus.on<Base>([&seen](const Base& e) { seen << "late:" + e.text; });
            self.cancel();
        }
    });
    bus.fire(Base{QStringLiteral("first")});
    bus.drain();
    // "second" was posted while `self` was still active and before `late` existed, yet only `late`
    // gets it: receivers are settled at delivery, not at posting.
    EXPECT_EQ(seen, (QStringList{"first", "late:second"}));
}

TEST(EventBusTest, AThrowingHandlerDoesNotStopDelivery)
{
    EventBus bus;
    int count = 0;
    auto bad = bus.on<Base>([](const Base&) { throw std::runtime_error("boom"); });
    auto good = bus.on<Base>([&count](const Base&) { ++count; });
    bus.fire(Base{});
    bus.fire(Base{});
    bus.drain();
    // Two events and one good handler give 2, so a throw ends neither the delivery of its own
    // event nor that of the next.
    EXPECT_EQ(count, 2);
}

TEST(EventBusTest, DefaultBusIsOneObject)
{
    EXPECT_EQ(&EventBusExt::getDefault(), &EventBusExt::getDefault());
}

} // namespace
} // namespace orv
