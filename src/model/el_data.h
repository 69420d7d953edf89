#pragma once

#include "base/screen_utils.h"
#include "model/content.h"
#include "model/el_content.h"
#include "model/el_frame.h"
#include "model/el_state.h"
#include "model/el_style.h"
#include "model/element_type.h"
#include "model/t_element.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orv {

class ElData;
using ElDataPtr = std::shared_ptr<ElData>;

/// The live form of one element while its page is open, printed or drawn: its kind, box, contents, flags
/// and style, in canvas pixels. The canvas, panels, undo actions and printing share it by identity.
class ElData
{
public:
    ElData(qint64 id,
           ElementType type,
           std::shared_ptr<ElState> state,
           std::shared_ptr<ElFrame> frame,
           std::shared_ptr<ElContent> content,
           std::shared_ptr<ElStyle> style);

    qint64 id = 0;
    ElementType type = ElementType::Text;
    std::shared_ptr<ElState> state;
    std::shared_ptr<ElFrame> frame;
    std::shared_ptr<ElContent> content;
    std::shared_ptr<ElStyle> style;
    /// 1 after a single click, 2 after the second click of a double click.
    int clickCount = 0;
    qint64 lastClickTime = 0;
    int doubleClickInterval = 300;

    /// The style as its class, or null when it is of another class.
    template <typename Style>
    [[nodiscard]] Style* styleAs() const
    {
        return dynamic_cast<Style*>(style.get());
    }

    /// The live element of a stored one: geometry times `dpiRatio` in pixels, contents shown for data page
    /// `pageIndex`. Null for a type code that names no kind.
    [[nodiscard]] static ElDataPtr
    fromElement(const TElement& element, double dpiRatio = 1.0, int pageIndex = 0);

    /// The stored form at `ratio` dots per pixel (the display-to-print ratio); none for an empty background.
    [[nodiscard]] static std::optional<TElement> toTElementIfNeeded(ElData& element, double ratio);

    /// A copy to paste, 5 pixels right of and below the source, with id `base` + `offset`, `base` being a
    /// new id (generateId) unless given. Null for the kinds that are not pasted (background, template QR,
    /// spreadsheet, PDF, image set, text entry, line segment).
    [[nodiscard]] static ElDataPtr
    copyElData(const ElData& source, qint64 offset, std::optional<qint64> base = std::nullopt);

    /// Turns the element by `angle` degrees, a multiple of 90; the box turns about its centre. Any other
    /// angle changes nothing and returns false.
    bool rotate(int angle);

    /// Records a click; true when it completes a double click.
    bool isDoubleClick();

    /// The width and height of the element before it is turned.
    [[nodiscard]] double getRawWidth() const;
    [[nodiscard]] double getRawHeight() const;

    /// True when the element may not be pasted into another template set: it quotes other elements, is a
    /// template QR or holds such cells.
    [[nodiscard]] bool isNoPaste() const;

    void setLocked(bool value) { state->isLock = value; }

    /// A new element id: the current time in ms or, when the clock gives an id already handed out or
    /// read, the next free one, so elements made in quick succession never share an id.
    [[nodiscard]] static qint64 generateId();

    /// The first of `count` consecutive new ids (for the cells of a table), all reserved.
    [[nodiscard]] static qint64 generateIds(qint64 count);

    /// Notes an id read from a file, so no new id takes it.
    static void noteIdInUse(qint64 id);

    /// The height a text-entry element needs at `zoom` for its current content.
    [[nodiscard]] static double
    getRichTextContent(ElData& element, double zoom, double mm1 = ScreenUtils::mm1());

    /// Sets the box of a text-entry element; other kinds are left alone.
    static void setElTextEntrySize(ElData& element, double zoom, double mm1 = ScreenUtils::mm1());

    /// New elements at canvas position (x, y). Given contents become the page contents, the first shown.
    [[nodiscard]] static ElDataPtr text(double x, double y, const std::vector<Content>& contents = {});
    [[nodiscard]] static ElDataPtr qr(double x,
                                      double y,
                                      const std::vector<Content>& contents = {},
                                      const QString& relevanceId = {},
                                      const QString& relevanceName = {});
    [[nodiscard]] static ElDataPtr barcode(double x, double y, const std::vector<Content>& contents = {});
    [[nodiscard]] static ElDataPtr image(double x, double y, const QString& path);
    [[nodiscard]] static ElDataPtr logo(double x, double y, const QString& path);
    [[nodiscard]] static ElDataPtr date(double x, double y);
    [[nodiscard]] static ElDataPtr table(double x, double y);
    [[nodiscard]] static ElDataPtr shape(double x, double y);
    [[nodiscard]] static ElDataPtr line(double x, double y);
    [[nodiscard]] static ElDataPtr lineSegment(double x, double y);
    [[nodiscard]] static ElDataPtr
    background(const QSizeF& boxSize, const QSizeF& labelSize, int shapeType, double x, double y);

    /// The text-entry element that edits `source` inline at `zoom`; it shares the source's contents (and,
    /// for a source that is not a text element, its style). A table cell passes its table as `dataTable`.
    [[nodiscard]] static ElDataPtr
    createElTextData(const ElData& source, double zoom, const ElData* dataTable = nullptr);

    /// The same id and kind.
    friend bool operator==(const ElData& a, const ElData& b) { return a.id == b.id && a.type == b.type; }
};

} // namespace orv
