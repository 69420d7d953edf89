#pragma once

#include "base/result.h"
#include "model/custom_data.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

class ElStyle;

/// The marker form of a content: a fixed text stands as its characters, a serial number or a quote as
/// marker + shown text + the same marker. Serial markers are U+2000..U+2007, quote markers U+2008..U+200F;
/// the k-th part of a kind takes the k-th marker of its set. This is the form element boxes are measured in.
namespace TypedTextCodec {

/// Parts of one kind a marker text can tell apart.
inline constexpr int kSlotCount = 8;

[[nodiscard]] QChar serialMarker(int slot);
[[nodiscard]] QChar quoteMarker(int slot);
[[nodiscard]] bool isSerialMarker(QChar c);
[[nodiscard]] bool isQuoteMarker(QChar c);
[[nodiscard]] bool isMarker(QChar c);
[[nodiscard]] bool containsMarker(const QString& text);
[[nodiscard]] QString removeMarkers(const QString& text);

/// A stretch of a marker text: plain characters, or one typed run including both of its markers.
struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
    /// Null for plain characters.
    QChar marker;

    [[nodiscard]] bool isTyped() const { return !marker.isNull(); }

    friend bool operator==(const Span&, const Span&) = default;
};

/// Splits a marker text into plain stretches and typed runs. A run opens at a marker and closes at the
/// next occurrence of the same marker; a run that never closes is plain text. An empty text gives one
/// empty plain span.
[[nodiscard]] std::vector<Span> spans(const QString& text);

/// The shown text of a typed run: the run with every occurrence of its marker removed.
[[nodiscard]] QString runText(const QString& text, const Span& span);

/// Which part each of the sixteen markers stands for in one marker text.
class MarkerMap
{
public:
    void set(QChar marker, const CustomData& part);
    /// Null for a character that is no marker or a marker without a part.
    [[nodiscard]] const CustomData* find(QChar marker) const;

private:
    std::array<std::optional<CustomData>, 2 * kSlotCount> m_parts;
};

struct Encoded
{
    QString text;
    MarkerMap map;
};

/// A typed part's shown text: a serial number's start value, a quote's joined texts.
[[nodiscard]] QString defaultShownText(const CustomData& part);

/// The marker form of `parts`. `shownText` gives each typed part's text (defaultShownText when empty); a
/// typed part with an empty text is left out. Markers inside any text are dropped so the result parses
/// back. Fails when a kind has more than kSlotCount parts, which the text could not tell apart.
[[nodiscard]] Result<Encoded> encode(const std::vector<CustomData>& parts,
                                     const std::function<QString(const CustomData&)>& shownText = {});

/// The parts of a marker text: each run of plain characters a new fixed-text part, each typed run the
/// part its marker stands for (nothing when the map has none). A run left open at the end still gives
/// its part. A text that gives no part (empty, or only markers without a part) gives one fixed-text part
/// holding `emptyText`.
[[nodiscard]] std::vector<CustomData>
decode(const QString& text, const MarkerMap& map, const QString& emptyText = {});

/// A fixed-text part of the constructor's defaults holding `text`.
[[nodiscard]] CustomData fixedText(const QString& text);

/// What an element keeps when the user empties its text: "0000" for a code (a style outside the text
/// family), " " for a table cell, nothing for a text.
[[nodiscard]] QString emptyContent(const ElStyle* style);

/// How many parts of kind `from` the list holds.
[[nodiscard]] int countOf(const std::vector<CustomData>& parts, int from);

} // namespace TypedTextCodec

} // namespace orv
