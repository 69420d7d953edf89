/*
 * Holds the fixed lists and the calculations behind the vendor pages. loadCountries() reads a
 * built-in resource and consoleBaseUrl() the environment; the time for a picture key comes in as
 * an argument. Countries pass from loadCountries() to readCountries(), and sortCountries() puts
 * such a list in order with compareCountries().
 */
#include "provider/vendor_rules.h"

#include "store/file_utils.h"

#include <QFile>
#include <QUrl>

#ifndef ORV_WEB_CONSOLE_URL
#define ORV_WEB_CONSOLE_URL ""
#endif

namespace orv::VendorRules {

const std::vector<MenuEntry>& desktopMenus()
{
    static const std::vector<MenuEntry> menus{
            {"0-1", "主页-共享模板"},
            {"0-2", "主页-使用教程"},
            {"0-3", "主页-联系我们"},
            {"0-4", "主页-官网"},
            {"0-5", "主页-App下载二维码"},
            {"0-6", "主页-意见反馈"},
            {"1-1", "设置-关于"},
            {"1-2", "设置-语言切换"},
            {"1-3", "设置-快捷键"},
            {"1-4", "设置-清除缓存"},
            {"1-5", "设置-检测版本"},
            {"2-1", "打印预览-驱动下载"},
    };
    return menus;
}

const std::vector<MenuEntry>& appMenus()
{
    static const std::vector<MenuEntry> menus{
            {"0-1", "主页-wifi配网"},        {"0-2", "主页-pdf打印"},
            {"0-3", "主页-图片打印"},        {"0-4", "主页-扫码取模"},
            {"1-1", "模板编辑-教程"},        {"2-1", "我的-在线商城"},
            {"2-2", "我的-联系我们"},        {"2-3", "我的-教程"},
            {"2-3-1", "我的-教程-软件教程"}, {"2-3-2", "我的-教程-硬件教程"},
            {"2-3-3", "我的-教程-说明书"},   {"2-3-4", "我的-教程-常见问题"},
            {"2-4", "我的-意见反馈"},        {"2-5-1", "我的-设置-关于"},
            {"2-5-2", "我的-设置-语言切换"}, {"2-5-3", "我的-设置-外观"},
            {"2-5-4", "我的-设置-注销账户"}, {"2-5-5", "我的-设置-清除缓存"},
            {"3-1", "设备连接-设置"},        {"3-2", "设备连接-扫码连接"},
            {"4-1", "Excel-视频教程"},
    };
    return menus;
}

// Divides as double so that a part of a kilobyte counts: with a limit of 100, 102400 bytes fit and
// 102401 do not.
bool fitsLimit(qint64 bytes, int limitKb)
{
    return double(bytes) / 1024.0 <= double(limitKb);
}

// Empty parts are kept: "a;;b" gives "A", "" and "B".
QStringList splitPrefixes(const QString& text)
{
    return text.toUpper().split(QLatin1Char(';'));
}

QString joinPrefixes(const QStringList& prefixes)
{
    return prefixes.join(QLatin1Char(';'));
}

std::vector<Country> readCountries(const QByteArray& json)
{
    std::vector<Country> countries;
    // With exceptions off, broken JSON comes back as a discarded value instead of a throw.
    const auto array =
            nlohmann::ordered_json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (array.is_discarded() || !array.is_array())
        return countries;
    for (const auto& element : array) {
        if (std::optional<Country> country = Country::fromJson(element))
            countries.push_back(std::move(*country));
    }
    return countries;
}

std::vector<Country> loadCountries()
{
    QFile file(QStringLiteral(":/raw/countries.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readCountries(file.readAll());
}

// Two equal "@" or "#" tags give -1, not 0. A caller may therefore only ask whether the result is
// above 0, as sortCountries() does; std::sort would need a consistent order.
int compareCountries(const Country& a, const Country& b)
{
    const QString tagA = a.getSuspensionTag();
    const QString tagB = b.getSuspensionTag();
    if (tagA == QLatin1String("@") || tagB == QLatin1String("#"))
        return -1;
    if (tagA == QLatin1String("#") || tagB == QLatin1String("@"))
        return 1;
    return tagA.compare(tagB);
}

void sortCountries(std::vector<Country>& countries)
{
    // Insertion sort: equal letters keep the order of the list.
    for (size_t i = 1; i < countries.size(); ++i) {
        Country entry = std::move(countries[i]);
        size_t j = i;
        // Letters B, A, B: A moves before the first B, and the second B stops behind it because
        // equal tags do not compare above 0.
        while (j > 0 && compareCountries(countries[j - 1], entry) > 0) {
            countries[j] = std::move(countries[j - 1]);
            --j;
        }
        countries[j] = std::move(entry);
    }
    // Marks go on after the sort, since each one depends on the entry before it: A, A, B gives
    // true, false, true.
    for (size_t i = 0; i < countries.size(); ++i)
        countries[i].isShowSuspension =
                i == 0 || countries[i].getSuspensionTag() != countries[i - 1].getSuspensionTag();
}

QList<VendorPrinter> matchPrinters(const std::vector<VendorPrinter>& stored,
                                   const std::vector<MachineModel>& catalogue)
{
    QList<VendorPrinter> printers;
    for (const VendorPrinter& entry : stored) {
        VendorPrinter printer = entry;
        // The vendor's id, the selection and the old brand are dropped from the copy; the brand is
        // set again only on a ptId match, from the first model found.
        printer.vendorId.reset();
        printer.selected = false;
        printer.brand.reset();
        for (const MachineModel& model : catalogue) {
            if (model.ptId == entry.ptId) {
                printer.brand = model.brand;
                break;
            }
        }
        printers.append(std::move(printer));
    }
    return printers;
}

VendorPrinter printerFromModel(const MachineModel& model)
{
    VendorPrinter printer;
    printer.ptId = model.ptId;
    printer.name = model.name;
    printer.nameEn = model.name;
    printer.ptType = model.ptType;
    printer.connect = model.connect;
    printer.brand = model.brand;
    return printer;
}

// An absent ptType equals neither 0 nor 1 and takes the last text, as does any other number.
QString printerKind(const std::optional<int>& ptType)
{
    if (ptType == 0)
        return QStringLiteral("自营");
    if (ptType == 1)
        return QStringLiteral("三方");
    return QStringLiteral("通用");
}

QString printerLink(const std::optional<int>& connect)
{
    if (connect == 0)
        return QStringLiteral("蓝牙");
    if (connect == 1)
        return QStringLiteral("WiFi");
    return QStringLiteral("4G");
}

QString consoleBaseUrl()
{
    const QByteArray fromEnvironment = qgetenv("ORV_WEB_CONSOLE_URL");
    // The environment wins whenever it is not empty. An unusable value there yields an empty
    // result and does not fall back to the build option.
    const QString text = (fromEnvironment.isEmpty() ? QStringLiteral(ORV_WEB_CONSOLE_URL)
                                                    : QString::fromUtf8(fromEnvironment))
                                 .trimmed();
    // The review page is appended to it: anything but a plain https address leads astray.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return {};
    return text;
}

QString reviewAddress(const QString& consoleBase, const QString& vendorId)
{
    QString base = consoleBase;
    // The appended path starts with a slash, so slashes at the end of the base would double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // An id such as a&b becomes a%26b and cannot start another query parameter.
    return base + QStringLiteral("/console/?action=vendorReview&vendorId=")
           + QString::fromLatin1(QUrl::toPercentEncoding(vendorId));
}

// The kind editLogo_ at 5000 gives the name editLogo_5000, and with position 2 editLogo_50002; the
// position keeps pictures of the same millisecond apart.
QString pictureKey(const QString& kind, qint64 millis, int position)
{
    QString name = kind + QString::number(millis);
    if (position >= 0)
        name += QString::number(position);
    return FileUtils::createPicFileName(name);
}

} // namespace orv::VendorRules
