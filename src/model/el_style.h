#pragma once

#include "base/json_read.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace orv {

struct TElement;

/// The pairs of a style string, key to value text.
using StyleMap = QHash<QString, QString>;

/// A value that a copy does not take over: caches kept in a style (laid-out paragraph, encoder, flags).
template <typename T>
class Uncopied
{
public:
    Uncopied() = default;

    Uncopied(const Uncopied&) {}

    Uncopied& operator=(const Uncopied&) { return *this; }

    T value{};
};

/// Typed reading of the pairs of one style string, with the value rules every style shares.
class StyleReader
{
public:
    explicit StyleReader(StyleMap pairs)
        : m_pairs(std::move(pairs))
    {}

    [[nodiscard]] bool has(const QString& key) const { return m_pairs.contains(key); }

    [[nodiscard]] std::optional<QString> text(const QString& key) const;
    [[nodiscard]] QString text(const QString& key, const QString& fallback) const;
    /// A decimal real; missing, unparsable or not finite gives `fallback`.
    [[nodiscard]] double real(const QString& key, double fallback) const;
    /// A decimal or "0x" hexadecimal integer; a fraction such as "1.0" gives `fallback`.
    [[nodiscard]] qint64 int64(const QString& key, qint64 fallback) const;
    /// As int64, and `fallback` outside the 32-bit range.
    [[nodiscard]] int integer(const QString& key, int fallback) const;
    /// True only for the exact text "true".
    [[nodiscard]] bool flag(const QString& key) const;
    /// False only for the exact text "false".
    [[nodiscard]] bool flagDefaultTrue(const QString& key) const;
    /// The key read as a real and truncated toward zero; 0 when missing or unparsable.
    [[nodiscard]] int rotation(const QString& key) const;

    /// Whether the string had no "versions" key.
    [[nodiscard]] bool unversioned() const { return !has(QStringLiteral("versions")); }

private:
    StyleMap m_pairs;
};

/// Builds a style string: keys in the order they are added, each value written in its typed form.
class StyleWriter
{
public:
    void addInt(const char* key, qint64 value);
    void addReal(const char* key, double value);
    void addFlag(const char* key, bool value);
    void addText(const char* key, const QString& value);

    [[nodiscard]] QString toString() const;

private:
    JsonRead::Json m_pairs = JsonRead::Json::object();
};

namespace StyleCodec {

/// Parses "key:value;" pairs; a piece without ":" or with nothing after it is skipped, the first ":" splits,
/// and a later duplicate key wins.
[[nodiscard]] StyleMap convertStyle2Json(const QString& text);
/// Writes every entry in insertion order as key, ":", value text, ";".
[[nodiscard]] QString convertJson2StyleString(const JsonRead::Json& pairs);

/// The value text of a real: the shortest decimal that reads back the same, ".0" when whole, exponent form
/// below 1e-6 and from 1e21 on.
[[nodiscard]] QString formatReal(double value);
[[nodiscard]] std::optional<double> parseReal(const QString& text);
[[nodiscard]] std::optional<qint64> parseInt(const QString& text);

/// A string with no "versions" key, or a version below 2.0 (a version that is no number counts as 0).
[[nodiscard]] bool isOldVersion(const std::optional<QString>& versions);

inline constexpr const char* kCurrentVersion = "3.0";

} // namespace StyleCodec

/// The appearance of one element, kept in its stored element's style string. Subclasses give their fields,
/// how they read and write them, and how they copy from another style.
class ElStyle
{
public:
    ElStyle() = default;
    virtual ~ElStyle() = default;

    int rotation = 0;
    /// The version of the string last read; absent when it had none.
    std::optional<QString> versions = QString::fromLatin1(StyleCodec::kCurrentVersion);

    [[nodiscard]] virtual std::unique_ptr<ElStyle> clone() const = 0;

    /// Fills every field from a style string; an absent text changes nothing.
    void parseStyle(const std::optional<QString>& text);
    /// The style string of the current fields. Some styles renew a field first (a date following the clock).
    [[nodiscard]] QString toStyle();

    /// Copies the fields of another style of a matching class; any other class leaves this one unchanged.
    virtual void copyStyle(const ElStyle& other) = 0;

    /// Fills the style from a stored element. `ratio` is the display-to-print ratio divided by `dpiRatio`.
    virtual void fromTElement(const TElement& element, double ratio, double dpiRatio, int pageIndex);
    /// Writes the style into a stored element.
    virtual void toTElement(TElement& element, double ratio);

    /// True for a quarter or three-quarter turn.
    [[nodiscard]] bool isVertical() const { return (rotation / 90) % 2 != 0; }

    friend bool operator==(const ElStyle& a, const ElStyle& b) { return a.isEqual(b); }

protected:
    ElStyle(const ElStyle&) = default;
    ElStyle& operator=(const ElStyle&) = default;

    virtual void readFields(const StyleReader& reader) = 0;
    virtual void writeFields(StyleWriter& writer) const = 0;

    /// Runs before writing; a date following the clock renews its time here.
    virtual void beforeWrite() {}

    /// Whether `parseStyle` takes the rotation from the string (a table keeps its own).
    [[nodiscard]] virtual bool readsRotation() const { return true; }

    /// Runs at the end of every `parseStyle`, also when there was no string to read.
    virtual void afterParse() {}

    /// Styles outside the text family are equal only to themselves.
    [[nodiscard]] virtual bool isEqual(const ElStyle& other) const { return this == &other; }

    /// Whole dots after the display scale: the whole part of value × dpiRatio + 0.5.
    [[nodiscard]] static double roundDots(double value, double dpiRatio, double fallback);
    /// Undoes the pixel sizes of strings written before version 2.0.
    [[nodiscard]] static double fromOldPixels(double value, double ratio);
};

} // namespace orv
