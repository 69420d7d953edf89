/*
 * Reads the program's texts from JSON resources into flat tables and serves them by key. Each
 * table is built on its first use and then kept for the rest of the run, so references and
 * pointers into it stay valid. The single Translations object points at the table in use;
 * setLocale moves that pointer and then signals listeners. A call to tr goes through that object
 * for the raw text and then fills in its arguments.
 */
#include "shell/translations.h"

#include "base/log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Resources of a static library are registered by hand, from the global namespace.
static void initI18nResources()
{
    Q_INIT_RESOURCE(i18n);
}

namespace orv {
namespace {

struct Table
{
    QHash<QString, QString> texts;
    QStringList keys;
};

Table readTable(const QString& resource)
{
    initI18nResources();
    Table table;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        jLog(QStringLiteral("translation table missing: ") + resource);
        return table;
    }
    // Text that is not valid JSON gives an empty object, so the table stays empty and lookups fall
    // back to their keys.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it->isObject()) {
            const QJsonObject group = it->toObject();
            for (auto inner = group.begin(); inner != group.end(); ++inner) {
                // A group "upgrade" holding "cancel" is stored as "upgrade.cancel".
                const QString key = it.key() + QLatin1Char('.') + inner.key();
                table.texts.insert(key, inner->toString());
                table.keys.append(key);
            }
        } else {
            table.texts.insert(it.key(), it->toString());
            table.keys.append(it.key());
        }
    }
    return table;
}

const Table& englishTable()
{
    static const Table table = readTable(QStringLiteral(":/i18n/en.json"));
    return table;
}

const Table& chineseTable()
{
    static const Table table = readTable(QStringLiteral(":/i18n/zh.json"));
    return table;
}

const Table* tableFor(const QString& localeText)
{
    if (localeText == u"zh" || localeText == u"zh_CN")
        return &chineseTable();
    if (localeText == u"en")
        return &englishTable();
    return nullptr;
}

} // namespace

namespace CodegenLoader {

const QHash<QString, QString>& load(const QString& localeText)
{
    // Static, because the caller receives a reference that must outlive this call.
    static const QHash<QString, QString> empty;
    const Table* table = tableFor(localeText);
    return table != nullptr ? table->texts : empty;
}

QStringList keys(const QString& localeText)
{
    const Table* table = tableFor(localeText);
    return table != nullptr ? table->keys : QStringList();
}

} // namespace CodegenLoader

Translations::Translations()
    : m_localeText(QStringLiteral("en"))
    , m_table(&englishTable().texts)
{}

Translations& Translations::instance()
{
    static Translations translations;
    return translations;
}

void Translations::setLocale(const QString& localeText)
{
    // Any text starting with "zh" counts as Chinese here, while tableFor accepts exact names only,
    // so it must be given the reduced text.
    const bool chinese = localeText.startsWith(u"zh");
    const QString text = chinese ? QStringLiteral("zh") : QStringLiteral("en");
    if (text == m_localeText)
        return;
    m_localeText = text;
    // The pointer moves before the signal, so listeners that call tr already read the new table.
    m_table = &CodegenLoader::load(text);
    emit languageChanged();
}

QString Translations::text(const QString& key) const
{
    const auto it = m_table->constFind(key);
    return it != m_table->constEnd() ? *it : key;
}

QString fillPlaceholders(const QString& text, const QStringList& arguments)
{
    if (arguments.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype next = 0;
    // The search moves only through the original text, so a "{}" inside an argument is not filled.
    // With "a {} b {}" and one argument "x", the first pass appends "a " and "x", the second
    // appends the rest, giving "a x b {}".
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(QStringLiteral("{}"), from);
        if (at < 0 || next >= arguments.size()) {
            result += QStringView(text).mid(from);
            break;
        }
        result += QStringView(text).mid(from, at - from);
        result += arguments.at(next++);
        from = at + 2;
    }
    return result;
}

QString tr(const QString& key, const QStringList& arguments)
{
    return fillPlaceholders(Translations::instance().text(key), arguments);
}

} // namespace orv
