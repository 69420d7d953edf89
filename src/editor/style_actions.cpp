/*
 * Carries out and takes back style and content changes on elements. Each action stores the state
 * before and after, and doAction() and undoAction() run one shared step with the one or the other.
 * That step copies the style or contents into the live objects, lets the box follow by the
 * element's kind, and then applies a recorded box if there is one, so the recorded box has the
 * last word. The order matters, since the fitting works on what was just copied.
 */
#include "editor/style_actions.h"

#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/edit_events.h"
#include "model/el_barcode_style.h"
#include "model/el_date_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_text_style.h"
#include "render/el_qr_code.h"
#include "render/el_widget.h"

#include <cmath>

namespace orv {
namespace {

// Takes two caption bands, but only while drawIsbn is on.
constexpr int kIsbnType = 24;

double dotsToPixels(double dots)
{
    // Parts of a dot are dropped: 3.7 dots at mm1 16 give 3 * 16 / 8 = 6 px.
    return std::trunc(dots) * ScreenUtils::mm1() / 8;
}

bool isTextFamily(const ElStyle& style)
{
    return dynamic_cast<const ElTextStyle*>(&style) != nullptr;
}

// The box change of a caption shown or hidden: the caption band grows or shrinks the side across the bars,
// and where the band lies before the bars (above at 0° and 270°, below at 90° and 180°) the box moves too.
void adjustCaption(ElFrame& frame, const ElBarcodeStyle& next, int oldPosition)
{
    const bool hiding = next.textPosition == 0;
    const int side = hiding ? oldPosition : next.textPosition;
    // Nothing changes when there is no caption before or after, or when it only moves from one
    // shown position to another.
    if (side == 0 || (oldPosition != 0 && next.textPosition != 0))
        return;
    const double band = dotsToPixels(std::trunc(next.fontSize) + std::trunc(next.textPadding));
    // With font size 24, padding 4 and mm1 8 a band is 28 px. Showing a caption above at 0° adds
    // 28 to the height and takes 28 from y, so the bars stay put. The two-band case adds 56 but
    // still moves by 28, which leaves one band on either side of the bars.
    const double depth = next.barcodeType == kIsbnType && next.drawIsbn ? 2 * band : band;
    const double sign = hiding ? -1 : 1;
    const int rotation = next.rotation;
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return;
    const bool vertical = rotation == 90 || rotation == 270;
    if (vertical)
        frame.size.setWidth(frame.width() + sign * depth);
    else
        frame.size.setHeight(frame.height() + sign * depth);
    const bool below = side == 2;
    const double shift = -sign * band;
    if (below && rotation == 90)
        frame.x += shift;
    else if (below && rotation == 180)
        frame.y += shift;
    else if (!below && rotation == 0)
        frame.y += shift;
    else if (!below && rotation == 270)
        frame.x += shift;
}

void adjustBarcodeBox(ElData& element, const ElBarcodeStyle& next, const ElBarcodeStyle& previous)
{
    ElFrame& frame = *element.frame;
    const auto shrink = [&](double oldValue, double newValue) {
        // A rising value makes the difference negative and the box larger: padding from 4 to 10 at
        // mm1 16 gives -6 dots, or -12 px, and so adds 12 px.
        const double d = dotsToPixels(oldValue - newValue);
        if (next.isVertical())
            frame.size.setWidth(frame.width() - d);
        else
            frame.size.setHeight(frame.height() - d);
    };
    // Only the first of these three values that differs changes the box.
    if (next.textPadding != previous.textPadding)
        shrink(previous.textPadding, next.textPadding);
    else if (next.textTopPadding != previous.textTopPadding)
        shrink(previous.textTopPadding, next.textTopPadding);
    else if (next.textPosition != previous.textPosition)
        adjustCaption(frame, next, previous.textPosition);
}

// The text-family step shared by the style actions: a date shows its new time, and the box fits the text.
void applyTextStep(ElData& element, const ElStyle& next)
{
    if (!isTextFamily(next))
        return;
    // The new time goes in before the refit, so that the box is fitted to the text that will be
    // shown.
    if (const auto* date = dynamic_cast<const ElDateStyle*>(&next); date && element.content->current)
        element.content->current->content = date->getDisplayTime(date->time);
    refitBox(element);
}

void postContentRefresh()
{
    EventBusExt::getDefault().fire(RefreshElementContentEvent{});
}

} // namespace

// Keeps the part ids, so that undo gives back the very contents that were stored.
ElContent snapshotContents(const ElContent& source)
{
    ElContent copy;
    copy.pageIndex = source.pageIndex;
    for (const auto& content : source.contents) {
        copy.contents.push_back(std::make_shared<Content>(*content));
        // The current part is matched by pointer, so the copy's current is again a member of its
        // own list. A current part outside the list gets a separate copy below.
        if (content == source.current)
            copy.current = copy.contents.back();
    }
    if (!copy.current && source.current)
        copy.current = std::make_shared<Content>(*source.current);
    return copy;
}

bool sameContents(const ElContent& a, const ElContent& b)
{
    if (a.contents.size() != b.contents.size())
        return false;
    for (std::size_t i = 0; i < a.contents.size(); ++i) {
        if (!a.contents[i]->sameStoredFields(*b.contents[i]))
            return false;
    }
    // The current parts count only when both lists are empty. Which part of a filled list is
    // current is not compared, nor is the page.
    if (a.contents.empty() && (a.current != nullptr) != (b.current != nullptr))
        return false;
    return a.contents.empty() && a.current ? a.current->sameStoredFields(*b.current) : true;
}

AttributesAction::AttributesAction(ElDataPtr element,
                                   std::unique_ptr<ElStyle> before,
                                   std::unique_ptr<ElStyle> after,
                                   std::optional<ElementBox> boxBefore,
                                   std::optional<ElementBox> boxAfter)
    : m_element(std::move(element))
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_boxBefore(std::move(boxBefore))
    , m_boxAfter(std::move(boxAfter))
{}

void AttributesAction::applyStyle(ElData& element, const ElStyle& next, const ElStyle& previous)
{
    // Goes first, because the size functions below get only the element and must find the new
    // style in it. The style object stays; its values change.
    element.style->copyStyle(next);
    if (isTextFamily(next)) {
        applyTextStep(element, next);
    } else if (dynamic_cast<const ElQRCodeStyle*>(&next) != nullptr) {
        ElQRCode::setElQRWidgetSize(element, true);
    } else if (const auto* barcode = dynamic_cast<const ElBarcodeStyle*>(&next)) {
        // The box changes by the difference between the two styles; undo passes them the other way
        // round and so turns growth into shrinkage.
        if (const auto* old = dynamic_cast<const ElBarcodeStyle*>(&previous))
            adjustBarcodeBox(element, *barcode, *old);
        ElWidget::setElBarCodeWidgetSize(element);
    }
}

ActionResult AttributesAction::doAction()
{
    applyStyle(*m_element, *m_after, *m_before);
    // Overrides the size the style step worked out; without a recorded box that size stays.
    if (m_boxAfter)
        m_boxAfter->applyTo(*m_element);
    return ok();
}

ActionResult AttributesAction::undoAction()
{
    applyStyle(*m_element, *m_before, *m_after);
    if (m_boxBefore)
        m_boxBefore->applyTo(*m_element);
    return ok();
}

ElementsAttributesAction::ElementsAttributesAction(std::vector<AttributesData> entries)
    : m_entries(std::move(entries))
{}

void ElementsAttributesAction::apply(bool after)
{
    for (const AttributesData& entry : m_entries) {
        const ElStyle& style = after ? *entry.after : *entry.before;
        entry.element->style->copyStyle(style);
        // Does nothing for styles outside the text family, so those elements are resized here only
        // by a recorded box.
        applyTextStep(*entry.element, style);
        if (const auto& box = after ? entry.boxAfter : entry.boxBefore)
            box->applyTo(*entry.element);
    }
}

ActionResult ElementsAttributesAction::doAction()
{
    apply(true);
    return ok();
}

ActionResult ElementsAttributesAction::undoAction()
{
    apply(false);
    return ok();
}

// Takes its own copies of the contents, so the caller may go on editing the ones passed in.
ContentAction::ContentAction(ElDataPtr element,
                             ElContent before,
                             ElContent after,
                             std::optional<ElementBox> boxBefore,
                             std::optional<ElementBox> boxAfter,
                             std::optional<int> sourceTypeBefore,
                             std::optional<int> sourceTypeAfter)
    : m_element(std::move(element))
    , m_before(snapshotContents(before))
    , m_after(snapshotContents(after))
    , m_boxBefore(std::move(boxBefore))
    , m_boxAfter(std::move(boxAfter))
    , m_sourceTypeBefore(sourceTypeBefore)
    , m_sourceTypeAfter(sourceTypeAfter)
{}

void ContentAction::apply(const ElContent& contents,
                          const std::optional<ElementBox>& box,
                          std::optional<int> sourceType)
{
    ElContent& live = *m_element->content;
    // Read before the parts are replaced and set again after them, so undo and redo keep the page
    // now shown, not the one recorded with the contents.
    const int page = live.pageIndex;
    // Copies, so that a later edit of the live contents never reaches the recorded ones. The contents
    // object itself stays: an open inline editor shares it.
    ElContent copy = snapshotContents(contents);
    live.contents = std::move(copy.contents);
    live.current = std::move(copy.current);
    if (!live.contents.empty())
        live.setPageIndex(page);
    // An empty value leaves the source type as it is.
    if (sourceType)
        m_element->state->sourceType = sourceType;
    refitBox(*m_element, true);
    if (box)
        box->applyTo(*m_element);
    // Fired last, so that listeners meet the finished contents and box.
    postContentRefresh();
}

ActionResult ContentAction::doAction()
{
    apply(m_after, m_boxAfter, m_sourceTypeAfter);
    return ok();
}

ActionResult ContentAction::undoAction()
{
    apply(m_before, m_boxBefore, m_sourceTypeBefore);
    return ok();
}

TextEntryAttributesAction::TextEntryAttributesAction(ElDataPtr current,
                                                     ElDataPtr textEntry,
                                                     std::unique_ptr<ElStyle> before,
                                                     std::unique_ptr<ElStyle> after)
    : m_current(std::move(current))
    , m_textEntry(std::move(textEntry))
    , m_before(std::move(before))
    , m_after(std::move(after))
{}

// Without this call both boxes stay empty, and a text element keeps the size its refit gives.
void TextEntryAttributesAction::setBoxes(ElementBox before, ElementBox after)
{
    m_boxBefore = std::move(before);
    m_boxAfter = std::move(after);
}

void TextEntryAttributesAction::apply(const ElStyle& style, const std::optional<ElementBox>& box)
{
    // Either element may be null. The text entry takes only the style; the refit and the recorded
    // box apply to the current element alone.
    if (m_current)
        m_current->style->copyStyle(style);
    if (m_textEntry)
        m_textEntry->style->copyStyle(style);
    if (m_current && isTextFamily(style))
        refitBox(*m_current);
    if (m_current && box)
        box->applyTo(*m_current);
    postContentRefresh();
}

ActionResult TextEntryAttributesAction::doAction()
{
    apply(*m_after, m_boxAfter);
    return ok();
}

ActionResult TextEntryAttributesAction::undoAction()
{
    apply(*m_before, m_boxBefore);
    return ok();
}

} // namespace orv
