#pragma once

#include <QHashFunctions>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orv {

/// A font known to the program: a built-in font (id 0 or 8 to 20) or a font file of the system (id 0,
/// `url` its path). Two fonts are the same font when their families are equal.
struct Font
{
    int id = 0;
    /// Shown to the user.
    QString name;
    /// The file of a system font; empty for a built-in font.
    QString url;
    QString lang = QStringLiteral("zh-cn");
    int size = 0;
    QString image;
    /// The program family it is drawn with ("siyuan", "Font#8" or a system family).
    QString fontFamily;
    bool regular = true;

    Font() = default;

    /// A built-in font, drawn with the program family of its id.
    Font(int id, QString name);

    /// Refuses a value that is not an object or whose "id" is not an integer; other keys take defaults.
    [[nodiscard]] static std::optional<Font> fromJson(const nlohmann::ordered_json& json);

    [[nodiscard]] nlohmann::ordered_json toJson() const;

    /// A system font read from the file at `path`. A file that cannot be read or named gives an empty
    /// family and name (the scan skips it); the reason is logged.
    [[nodiscard]] static Font file(const QString& path);

    [[nodiscard]] const QString& toString() const { return fontFamily; }

    [[nodiscard]] bool operator==(const Font& other) const { return fontFamily == other.fontFamily; }
};

[[nodiscard]] inline size_t qHash(const Font& font, size_t seed = 0)
{
    return qHash(font.fontFamily, seed);
}

} // namespace orv
