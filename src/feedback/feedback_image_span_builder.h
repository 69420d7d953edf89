#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orv {

/// One span of a built text: plain text, or an inline picture standing for a picture tag.
struct FeedbackSpan
{
    enum class Kind
    {
        Text,
        Picture,
    };

    Kind kind = Kind::Text;
    /// The text of a text span; the local path of a picture (the tag's content).
    QString text;
    /// Where the span's source begins in the plain text.
    qsizetype position = 0;
    /// How many characters of the plain text the span stands for (the whole tag for a picture).
    qsizetype sourceLength = 0;

    bool operator==(const FeedbackSpan&) const = default;
};

/// A part of the text that a start marker opened: its markers, what was read after the start marker (the
/// end marker's characters included) and where its start marker begins.
struct SpecialText
{
    QString startMarker;
    QString endMarker;
    QString buffer;
    qsizetype start = 0;

    [[nodiscard]] QString content() const
    {
        return buffer.endsWith(endMarker) ? buffer.left(buffer.size() - endMarker.size()) : buffer;
    }
};

/// Turns the plain text of a message input into spans, each finished picture tag "<img" + path + "/>" an
/// inline picture. Reads each character once.
class FeedbackImageSpanBuilder
{
public:
    /// A special text when `read` (the text read since the last cut) ends with "<img"; `position` is that of
    /// its last character.
    [[nodiscard]] static std::optional<SpecialText> createSpecialText(const QString& read,
                                                                      qsizetype position);

    /// The spans of `text` in order; an empty text gives one empty text span.
    [[nodiscard]] static std::vector<FeedbackSpan> build(const QString& text);
};

} // namespace orv
