#pragma once

#include "model/content.h"

#include <memory>
#include <optional>
#include <vector>

namespace orv {

struct TElement;

/// The contents of a live element, one per data page, and the one shown now. `current` is normally one
/// of `contents` itself, so an edit of the shown content is an edit of its page's content.
class ElContent
{
public:
    using ContentPtr = std::shared_ptr<Content>;

    ElContent() = default;

    /// One content as the only page content, shown now; none gives no contents.
    explicit ElContent(std::optional<Content> content);

    ContentPtr current;
    std::vector<ContentPtr> contents;
    int pageIndex = 0;

    /// Copies of the stored contents; a table cell's content without parts gets one fixed part " ".
    /// Shows the content of `pageIndex`, or the first when there are fewer.
    void fromTElement(const TElement& element, int pageIndex);

    /// Appends copies of every page content to the stored element, or of the shown one when there are none.
    void toTElement(TElement& element) const;

    /// A deep copy of other's contents showing the first; one content " " when other has none.
    [[nodiscard]] static ElContent copyElContent(const ElContent& other);

    /// Replaces the contents by deep copies of other's and shows the first; nothing when other has none.
    void copyContent(const ElContent& other);

    /// Makes `content` the only page content and shows it.
    void setContent(const Content& content);

    /// Shows the content of data page `index`, or the last when there are fewer.
    void setPageIndex(int index);

    /// True when nothing is shown or the shown text is empty.
    [[nodiscard]] bool isEmpty() const;

    /// True when a page content quotes other elements.
    [[nodiscard]] bool isNoPaste() const;

    /// The very same page contents and equal shown contents.
    friend bool operator==(const ElContent& a, const ElContent& b);
};

} // namespace orv
