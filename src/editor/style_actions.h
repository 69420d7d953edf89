#pragma once

#include "editor/element_box.h"
#include "editor/i_action.h"
#include "model/el_content.h"
#include "model/el_data.h"
#include "model/el_style.h"

#include <memory>
#include <optional>
#include <vector>

namespace orv {

/// A deep copy of an element's contents that keeps its part ids and the page shown.
[[nodiscard]] ElContent snapshotContents(const ElContent& source);
/// The same contents field by field, parts included.
[[nodiscard]] bool sameContents(const ElContent& a, const ElContent& b);

/// A style change of one element. With the boxes recorded (the edit helper always records them) undo and
/// redo put the box back exactly; without, the box is measured again by kind.
class AttributesAction : public IAction
{
public:
    AttributesAction(ElDataPtr element,
                     std::unique_ptr<ElStyle> before,
                     std::unique_ptr<ElStyle> after,
                     std::optional<ElementBox> boxBefore = std::nullopt,
                     std::optional<ElementBox> boxAfter = std::nullopt);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("AttributesAction"); }

    /// Copies `next` into the element's live style and fits its box; `previous` tells which barcode
    /// caption measure changed.
    static void applyStyle(ElData& element, const ElStyle& next, const ElStyle& previous);

private:
    ElDataPtr m_element;
    std::unique_ptr<ElStyle> m_before;
    std::unique_ptr<ElStyle> m_after;
    std::optional<ElementBox> m_boxBefore;
    std::optional<ElementBox> m_boxAfter;
};

struct AttributesData
{
    ElDataPtr element;
    std::unique_ptr<ElStyle> before;
    std::unique_ptr<ElStyle> after;
    std::optional<ElementBox> boxBefore;
    std::optional<ElementBox> boxAfter;
};

/// Style changes of several elements as one step (the text toggles over a selection).
class ElementsAttributesAction : public IAction
{
public:
    explicit ElementsAttributesAction(std::vector<AttributesData> entries);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("ElementsAttributesAction"); }

private:
    void apply(bool after);

    std::vector<AttributesData> m_entries;
};

/// A change of an element's contents (typing, importing, a panel edit). Posts `RefreshElementContentEvent`.
class ContentAction : public IAction
{
public:
    ContentAction(ElDataPtr element,
                  ElContent before,
                  ElContent after,
                  std::optional<ElementBox> boxBefore = std::nullopt,
                  std::optional<ElementBox> boxAfter = std::nullopt,
                  std::optional<int> sourceTypeBefore = std::nullopt,
                  std::optional<int> sourceTypeAfter = std::nullopt);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("ContentAction"); }

private:
    void
    apply(const ElContent& contents, const std::optional<ElementBox>& box, std::optional<int> sourceType);

    ElDataPtr m_element;
    ElContent m_before;
    ElContent m_after;
    std::optional<ElementBox> m_boxBefore;
    std::optional<ElementBox> m_boxAfter;
    std::optional<int> m_sourceTypeBefore;
    std::optional<int> m_sourceTypeAfter;
};

/// A style change made while an element is edited inline: applied to the inline editor and to the element
/// it edits (`current`, which may be absent).
class TextEntryAttributesAction : public IAction
{
public:
    TextEntryAttributesAction(ElDataPtr current,
                              ElDataPtr textEntry,
                              std::unique_ptr<ElStyle> before,
                              std::unique_ptr<ElStyle> after);

    /// The edited element's box before and after, put back exactly on undo and redo.
    void setBoxes(ElementBox before, ElementBox after);

    ActionResult doAction() override;
    ActionResult undoAction() override;

    [[nodiscard]] QString toString() const override { return QStringLiteral("TextEntryAttributesAction"); }

private:
    void apply(const ElStyle& style, const std::optional<ElementBox>& box);

    ElDataPtr m_current;
    ElDataPtr m_textEntry;
    std::unique_ptr<ElStyle> m_before;
    std::unique_ptr<ElStyle> m_after;
    std::optional<ElementBox> m_boxBefore;
    std::optional<ElementBox> m_boxAfter;
};

} // namespace orv
