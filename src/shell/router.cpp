/*
 * Maps route names to page builders and stores a page's name and arguments as dynamic properties
 * on the widget, so they last as long as the page and can be read without a router.
 */
#include "shell/router.h"

#include <QWidget>

namespace orv {

void Router::add(const QString& name, Builder builder)
{
    m_builders.insert(name, std::move(builder));
}

QWidget* Router::build(const QString& name, const QVariantMap& arguments) const
{
    const auto it = m_builders.constFind(name);
    // An empty builder counts as an unknown name.
    if (it == m_builders.constEnd() || !*it)
        return nullptr;
    QWidget* page = (*it)();
    // Set once the builder has returned, so a page cannot read its arguments in its constructor.
    if (page != nullptr)
        setRoute(page, name, arguments);
    return page;
}

void Router::setRoute(QWidget* page, const QString& name, const QVariantMap& arguments)
{
    page->setProperty("orvRouteName", name);
    page->setProperty("orvRouteArguments", arguments);
}

QVariantMap Router::arguments(const QWidget* page)
{
    return page != nullptr ? page->property("orvRouteArguments").toMap() : QVariantMap();
}

QString Router::routeName(const QWidget* page)
{
    return page != nullptr ? page->property("orvRouteName").toString() : QString();
}

namespace GlobalRouters {

Router& appRouter()
{
    static Router router;
    return router;
}

} // namespace GlobalRouters

} // namespace orv
