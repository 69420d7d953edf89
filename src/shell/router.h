#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace orv {

/// Named pages: each name has a builder that makes a new page. A page finds the arguments it was opened
/// with through `arguments` (and its name through `routeName`).
class Router
{
public:
    using Builder = std::function<QWidget*()>;

    /// Registers or replaces the builder of `name`.
    void add(const QString& name, Builder builder);

    [[nodiscard]] bool contains(const QString& name) const { return m_builders.contains(name); }

    [[nodiscard]] QStringList names() const { return m_builders.keys(); }

    /// A new page for `name` carrying `arguments`, or none when the name is unknown.
    [[nodiscard]] QWidget* build(const QString& name, const QVariantMap& arguments = {}) const;

    /// Marks a page with the route it shows; page dialogs do this for pages built elsewhere.
    static void setRoute(QWidget* page, const QString& name, const QVariantMap& arguments);

    [[nodiscard]] static QVariantMap arguments(const QWidget* page);
    [[nodiscard]] static QString routeName(const QWidget* page);

private:
    QHash<QString, Builder> m_builders;
};

namespace GlobalRouters {

inline constexpr auto kRecent = "/template/recent";
inline constexpr auto kList = "/template/list";
inline constexpr auto kLocal = "/template/local";
inline constexpr auto kPrivate = "/template/private";
inline constexpr auto kPublic = "/template/public";
inline constexpr auto kShare = "/template/share";
inline constexpr auto kAdminUserFeedback = "/app/adminUserFeedback";
inline constexpr auto kServiceProvidersList = "/user/serviceProvidersList";
inline constexpr auto kServiceProvidersEdit = "/user/serviceProvidersEdit";
inline constexpr auto kServiceProvidersConfig = "/user/serviceProvidersConfig";
inline constexpr auto kPageEditPrinterInfo = "/user/pageEditPrinterInfo";
inline constexpr auto kCountryList = "/user/countryList";

/// The program's named pages; the areas that build them register their builders at start.
[[nodiscard]] Router& appRouter();

} // namespace GlobalRouters

} // namespace orv
