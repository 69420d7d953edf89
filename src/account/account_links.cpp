/*
 * Looks the addresses up in the preferences on each call and keeps no copy; blanks around a value
 * are trimmed.
 */
#include "account/account_links.h"

#include "store/sp_utils.h"

#include <QSettings>

namespace orv::AccountLinks {

QString makerWebsiteHost()
{
    return SpUtils::prefs().value(QStringLiteral("Links/makerWebsiteHost")).toString().trimmed();
}

// The topic "software" on kYoutube reads the key "Links/tutorial/software/youtube".
QString playlist(const QString& topic, const QString& service)
{
    return SpUtils::prefs()
            .value(QStringLiteral("Links/tutorial/%1/%2").arg(topic, service))
            .toString()
            .trimmed();
}

} // namespace orv::AccountLinks
