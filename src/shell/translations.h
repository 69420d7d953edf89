#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orv {

/// The program's two translation tables (English and simplified Chinese) and the one in use. A text is
/// found by its key; a grouped text by "group.key".
class Translations : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static Translations& instance();

    /// Switches to the table of a locale text ("en", "zh", "zh_CN"; anything else is English) and tells
    /// every listener, when the table changed.
    void setLocale(const QString& localeText);

    /// "en" or "zh".
    [[nodiscard]] const QString& localeText() const { return m_localeText; }

    /// The text of `key` in the current table; the key itself when the table has none.
    [[nodiscard]] QString text(const QString& key) const;

signals:
    /// The table changed; every page retranslates its texts.
    void languageChanged();

private:
    Translations();

    QString m_localeText;
    const QHash<QString, QString>* m_table = nullptr;
};

/// Hands out the tables by locale text: "zh_CN" and "zh" give the Chinese table, "en" the English one.
namespace CodegenLoader {

/// The flattened table ("group.key" for grouped texts) of a locale text; empty for an unknown one.
[[nodiscard]] const QHash<QString, QString>& load(const QString& localeText);

/// The keys of a locale's table, flattened the same way.
[[nodiscard]] QStringList keys(const QString& localeText);

} // namespace CodegenLoader

/// Fills each "{}" of `text` with the next argument, in order; placeholders without an argument stay.
[[nodiscard]] QString fillPlaceholders(const QString& text, const QStringList& arguments);

/// The current language's text of `key` with its "{}" filled. Inside a QObject write `orv::tr`, since
/// QObject has a `tr` of its own.
[[nodiscard]] QString tr(const QString& key, const QStringList& arguments = {});

[[nodiscard]] inline QString tr(const char* key, const QStringList& arguments = {})
{
    return tr(QString::fromLatin1(key), arguments);
}

} // namespace orv
