#pragma once

#include <QList>
#include <QString>

namespace orv {

/// One remembered label size of the template size dialog, in whole millimetres.
struct TemplateInfo
{
    int width = 0;
    int height = 0;
    /// Always written as 0; read and kept.
    int paperType = 0;
    /// The set's name when the size was confirmed; not shown.
    QString name;

    /// Two entries are the same size when width and height agree; the rest is ignored.
    friend bool operator==(const TemplateInfo& a, const TemplateInfo& b)
    {
        return a.width == b.width && a.height == b.height;
    }
};

/// The recent sizes kept under "CreateTemplates": a JSON array of objects, newest first.
namespace RecentSizes {

inline constexpr int kShown = 4;

/// The entries of a stored text, each size once (the first kept). A text that is not such an array gives
/// none.
[[nodiscard]] QList<TemplateInfo> fromText(const QString& text);

[[nodiscard]] QString toText(const QList<TemplateInfo>& entries);

/// The first `kShown` entries.
[[nodiscard]] QList<TemplateInfo> shown(const QList<TemplateInfo>& all);

/// Moves (or adds) `entry` to the front, dropping an equal one.
void remember(QList<TemplateInfo>& entries, const TemplateInfo& entry);

/// Reads the stored list; none when nothing is stored.
[[nodiscard]] QList<TemplateInfo> load();
void save(const QList<TemplateInfo>& entries);

} // namespace RecentSizes

} // namespace orv
