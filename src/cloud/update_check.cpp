/*
 * Fetches an RSS update feed, picks the item with the highest readable version and reports whether
 * it beats the running one. The check passes the reply text to newestItem, which extracts each
 * item with readItem and ranks the items through isNewer and compareVersions. Versions stay digit
 * strings throughout and are not converted to integers. The feed address is process-wide state, so
 * a call to setFeedUrl affects only the checks started after it.
 */
#include "cloud/update_check.h"

#include "base/json_read.h"
#include "cloud/cloud_environment.h"
#include "cloud/http_manager.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

#ifndef ORV_UPDATE_FEED_URL
#define ORV_UPDATE_FEED_URL ""
#endif

namespace orv::UpdateCheck {

namespace {

constexpr auto kSparkle = "http://www.andymatuschak.org/xml-namespaces/sparkle";

// The address is worked out once, on the first call; later changes to the environment are not
// seen. The reference lets setFeedUrl overwrite the same object that feedUrl copies from.
QUrl& feedSlot()
{
    static QUrl url = [] {
        const QByteArray fromEnvironment = qgetenv("ORV_UPDATE_FEED_URL");
        // A variable that is set but empty counts as unset, so the build option applies.
        return QUrl(fromEnvironment.isEmpty() ? QStringLiteral(ORV_UPDATE_FEED_URL)
                                              : QString::fromUtf8(fromEnvironment));
    }();
    return url;
}

// The digits a component starts with, leading zeros dropped; absent when it starts with none.
std::optional<QString> number(const QString& component)
{
    qsizetype end = 0;
    // QChar::isDigit also accepts decimal digits of other scripts. The bound of 128 keeps ASCII
    // digits only, which compareNumbers needs because it orders digits by character code.
    while (end < component.size() && component.at(end).isDigit() && component.at(end).unicode() < 128)
        ++end;
    if (end == 0)
        return std::nullopt;
    QString digits = component.left(end);
    // "007" becomes "7", while "000" stops at "0" because one digit is kept. Without this step
    // compareNumbers would take "007" as larger than "10" by length.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    return digits;
}

// Splits a version at its dots after dropping one leading "v". "v1.2-beta.3" gives 1, 2, 3, and
// "1.x.3" gives 1, 0, 3 because a part without leading digits counts as 0. A text such as "beta",
// where no part starts with a digit, is absent rather than 0.
std::optional<QStringList> components(QString version)
{
    version = version.trimmed();
    if (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        version.remove(0, 1);
    QStringList numbers;
    bool any = false;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        const std::optional<QString> value = number(part);
        any = any || value.has_value();
        numbers << value.value_or(QStringLiteral("0"));
    }
    if (!any)
        return std::nullopt;
    return numbers;
}

// Digit strings without leading zeros compare by length first, so no component can overflow.
int compareNumbers(const QString& a, const QString& b)
{
    // "10" beats "9" because it is longer. At equal length, character order and numeric order
    // agree.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Either the namespace or the literal prefix is enough, so a feed that binds the prefix to another
// namespace is still understood.
bool isSparkle(QStringView namespaceUri, QStringView qualifiedName)
{
    return namespaceUri == QLatin1String(kSparkle) || qualifiedName.startsWith(QLatin1String("sparkle:"));
}

// Walks the attributes by hand so that isSparkle can accept either form of the name. An absent
// attribute gives an empty text, which readItem treats as a gap still to be filled.
QString sparkleAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == QLatin1String(name)
            && isSparkle(attribute.namespaceUri(), attribute.qualifiedName()))
            return attribute.value().toString().trimmed();
    }
    return QString();
}

// Anything but a well-formed https address with a host becomes an empty QUrl. Its isValid is
// false, and readItem relies on that to choose its fallback.
QUrl httpsLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? url : QUrl();
}

// Expects the reader on the item's start element and leaves it on the matching end element. Every
// branch must consume its child completely, by reading its text or skipping it; otherwise the loop
// would descend into that child and end too early.
UpdateItem readItem(QXmlStreamReader& reader)
{
    UpdateItem item;
    QUrl link;
    QUrl enclosure;
    while (reader.readNextStartElement()) {
        const bool sparkle = isSparkle(reader.namespaceUri(), reader.qualifiedName());
        if (reader.name() == QLatin1String("enclosure")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // Enclosure attributes only fill gaps, while the version elements assign
            // unconditionally. An element saying 1.2 therefore wins over an attribute saying 1.1,
            // whichever comes first.
            if (item.version.isEmpty())
                item.version = sparkleAttribute(attributes, "version");
            if (item.displayVersion.isEmpty())
                item.displayVersion = sparkleAttribute(attributes, "shortVersionString");
            enclosure = httpsLink(attributes.value(QLatin1String("url")).toString());
            reader.skipCurrentElement();
        } else if (sparkle && reader.name() == QLatin1String("version")) {
            item.version = reader.readElementText().trimmed();
        } else if (sparkle && reader.name() == QLatin1String("shortVersionString")) {
            item.displayVersion = reader.readElementText().trimmed();
        } else if (!sparkle && reader.name() == QLatin1String("link")) {
            link = httpsLink(reader.readElementText());
        } else {
            reader.skipCurrentElement();
        }
    }
    // The item's own link is preferred to the enclosure's address. When neither passed httpsLink,
    // the result is an empty QUrl.
    item.link = link.isValid() ? link : enclosure;
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.version;
    return item;
}

} // namespace

QUrl feedUrl()
{
    return feedSlot();
}

void setFeedUrl(const QUrl& url)
{
    feedSlot() = url;
}

// The first differing component decides. For "1.10" and "1.9.3" the first components are equal,
// then "10" beats "9" and the result is 1 without looking at the 3.
std::optional<int> compareVersions(const QString& a, const QString& b)
{
    const std::optional<QStringList> left = components(a);
    const std::optional<QStringList> right = components(b);
    if (!left || !right)
        return std::nullopt;
    const qsizetype count = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < count; ++i) {
        const int order =
                compareNumbers(left->value(i, QStringLiteral("0")), right->value(i, QStringLiteral("0")));
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

bool isNewer(const QString& found, const QString& current)
{
    const std::optional<int> order = compareVersions(found, current);
    // An absent order counts as not newer, so an unreadable version on either side never announces
    // an update.
    return order && *order > 0;
}

Result<std::optional<UpdateItem>> newestItem(const QByteArray& feed)
{
    QXmlStreamReader reader(feed);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("rss")) {
        // Both a parse failure and a wrong root element end up here; hasError tells them apart for
        // the message.
        if (reader.hasError())
            return Error{-1, QStringLiteral("the update feed is not XML: ") + reader.errorString()};
        return Error{-1, QStringLiteral("the update feed is not an RSS feed")};
    }
    std::optional<UpdateItem> newest;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("channel")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("item")) {
                reader.skipCurrentElement();
                continue;
            }
            UpdateItem item = readItem(reader);
            // An item without a readable version must not become the first candidate: isNewer
            // would be false for everything compared with it, and later releases would be lost.
            if (!components(item.version))
                continue;
            // The comparison is strict, so of two items with equal versions the earlier one in the
            // feed stays.
            if (!newest || isNewer(item.version, newest->version))
                newest = std::move(item);
        }
    }
    // The loops also stop on a parse error, just as they do at a closing tag. Without this test, a
    // feed cut off halfway would pass as a complete list.
    if (reader.hasError())
        return Error{-1, QStringLiteral("the update feed is not XML: ") + reader.errorString()};
    return newest;
}

void check(const QString& currentVersion, std::function<void(UpdateCheckResult)> done)
{
    // The success and failure handlers, and any copies made of them, share this one callable.
    auto once = std::make_shared<std::function<void(UpdateCheckResult)>>(std::move(done));
    const auto failed = [once](const QString& message) {
        UpdateCheckResult result;
        result.status = UpdateCheckResult::Status::Failed;
        result.message = message;
        (*once)(result);
    };
    const QUrl url = feedUrl();
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // The failure is queued, so done does not run before check has returned to its caller.
        QTimer::singleShot(
                0, qApp, [failed] { failed(CloudEnv::get().translate(QStringLiteral("upgrade.noFeed"))); });
        return;
    }
    (void)HttpManager::getInstance().requestCustomHttp(
            url,
            HttpMethod::Get,
            nullptr,
            [once, failed, currentVersion](const nlohmann::ordered_json& data) {
                const QString text = HttpManager::replyText(data);
                const Result<std::optional<UpdateItem>> newest = newestItem(text.toUtf8());
                if (!newest.ok()) {
                    failed(newest.error().message);
                    return true;
                }
                UpdateCheckResult result;
                result.status = UpdateCheckResult::Status::UpToDate;
                // A feed without usable items, or a running version that cannot be read, leaves
                // the status at UpToDate.
                if (*newest && isNewer((*newest)->version, currentVersion)) {
                    result.status = UpdateCheckResult::Status::NewVersion;
                    result.item = **newest;
                }
                (*once)(result);
                return true;
            },
            [failed](int code, const QString& message) {
                failed(QStringLiteral("%1 %2").arg(code).arg(message));
            });
}

} // namespace orv::UpdateCheck
