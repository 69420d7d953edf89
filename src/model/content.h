#pragma once

#include "base/json_read.h"
#include "base/result.h"
#include "model/custom_data.h"
#include "model/part_list.h"

#include <QString>

#include <optional>
#include <vector>

namespace orv {

struct TElement;

/// The content of one element on one data page: a plain text, or a text joined from parts.
/// The longest text a content shows; what quotes or parts would add beyond it is cut.
inline constexpr qsizetype kMaxContentLength = 65536;

struct Content
{
    /// For picture-like elements a file path; for a content with parts, the joined display text.
    std::optional<QString> content;
    /// Absent for a plain content. Copies of a content share it until one of them changes it.
    PartList list;

    Content() = default;

    explicit Content(std::optional<QString> text, std::optional<std::vector<CustomData>> parts = std::nullopt)
        : content(std::move(text))
        , list(std::move(parts))
    {}

    [[nodiscard]] static Result<Content> fromJson(const JsonRead::Json& json);
    [[nodiscard]] JsonRead::Json toJson() const;

    /// Joins the parts' shown texts (a part with none shows its own `content`), stores the result as this
    /// content's text and returns it. A content without parts returns its text.
    QString getDisplayContent();

    /// A deep copy whose parts get fresh ids; an empty part list becomes absent.
    [[nodiscard]] static Content copyContent(const Content& content);

    /// True when some part is a serial number or a quote.
    [[nodiscard]] bool isVolatile() const;
    /// True when some part quotes other elements.
    [[nodiscard]] bool isHaveQuote() const;
    /// True when a quote part lists exactly this element id (given as decimal text).
    [[nodiscard]] bool isByQuote(const QString& id) const;

    /// Refreshes fixed-text and serial parts for the next label. Fails on a serial part whose start value,
    /// step or length cannot be used; parts handled before it keep their new values.
    [[nodiscard]] Status getContentAndSN();

    /// Refreshes quote parts from the current texts of the page's elements and drops ids that name no
    /// element with exactly one content, or one that quotes itself (quotes never chain). Of two elements
    /// with one id the first is quoted.
    void getUnionContent(std::vector<TElement>& elements);

    /// Same text, and the same parts in the same order (parts compare by id and kind).
    friend bool operator==(const Content& a, const Content& b);

    /// Every stored field of the content and its parts equal, for round-trip checks.
    [[nodiscard]] bool sameStoredFields(const Content& other) const;

private:
    [[nodiscard]] bool hasPartFrom(int from) const;
};

} // namespace orv
