#pragma once

#include "cloud/cloud_events.h"
#include "editor/element_state.h"
#include "model/custom_data.h"
#include "model/el_data.h"
#include "model/element_type.h"
#include "model/template_set.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orv {

/// The records through which the editing tabs, their canvases and panels talk on the event bus. Records
/// that address one tab carry its set id in `setId`; hearers of a tab ignore other ids. Live objects are
/// held by shared pointer, so a record delivered after its tab closed still points at valid memory.
struct EditEvent
{};

/// The events of the table element's cells.
struct TableEvent
{};

/// The events of the local template library.
struct LocalTemplateEvent
{};

/// The selection list a canvas hands to its page: the session's own list, not a copy.
using SelectionList = std::shared_ptr<const std::vector<ElDataPtr>>;

struct AddElementEvent : EditEvent
{
    using Parent = EditEvent;
    ElementType type = ElementType::Text;
    qint64 setId = 0;
};

struct AuxiliarylineEvent : EditEvent
{
    using Parent = EditEvent;
    bool on = true;
    qint64 setId = 0;
};

struct LayoutGridEvent : EditEvent
{
    using Parent = EditEvent;
    bool on = false;
    qint64 setId = 0;
};

struct CopyElementEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
};

struct DeleteElementEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
};

struct RotateElementEvent : EditEvent
{
    using Parent = EditEvent;
    int angle = 90;
    qint64 setId = 0;
};

struct LockedElementEvent : EditEvent
{
    using Parent = EditEvent;
    bool locked = true;
    qint64 setId = 0;
};

struct KeyboardElementEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
    ElementState operation = ElementState::Copy;
    bool shift = false;
    bool multiSelectKeyHeld = false;
};

struct PageElementEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
    int page = 1;
};

struct SetTemplateEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
};

/// Kinds: 0 save, 1 save as, 2 save then print, 3 PNG export, 4 JPG export.
struct SaveTemplateEvent : EditEvent
{
    using Parent = EditEvent;
    int kind = 0;
    qint64 setId = 0;
    /// The library folder of a set saved for the first time.
    std::optional<QString> folderPath;
};

/// A drag released: the frame's position at release minus its position at press.
struct MoveElementFinishEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 elementId = 0;
    QPointF offset;
};

/// A resize released. The whole box is carried, so a resize by a left or top handle, which moves the
/// element as well, is one step.
struct ScaleElementFinishEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 elementId = 0;
    QRectF before;
    QRectF after;
};

struct DoubleClickEvent : EditEvent
{
    using Parent = EditEvent;
    ElDataPtr element;
    qint64 setId = 0;
};

struct TablePointerDownEvent : TableEvent
{
    using Parent = TableEvent;
    ElDataPtr cell;
};

struct ExcelPageEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
    int page = 1;
};

struct AddQuoteElementEvent : EditEvent
{
    using Parent = EditEvent;
    ElDataPtr element;
    /// The quote part; the receiver looks it up in the element's shown contents by id.
    CustomData part;
    bool isNew = false;
    qint64 setId = 0;
};

struct ImportExcelElementEvent : EditEvent
{
    using Parent = EditEvent;
    ElDataPtr element;
    qint64 setId = 0;
};

struct ChangeCustomIndexEvent : EditEvent
{
    using Parent = EditEvent;
    int index = 0;
};

struct ChangeCustomEditEvent : EditEvent
{
    using Parent = EditEvent;
    int index = 0;
};

struct ChangeCustomDeleteEvent : EditEvent
{
    using Parent = EditEvent;
    int index = 0;
};

struct ChangeCustomIndexUpEvent : EditEvent
{
    using Parent = EditEvent;
    int index = 0;
};

struct ChangeCustomIndexDownEvent : EditEvent
{
    using Parent = EditEvent;
    int index = 0;
};

struct CustomDeleteEvent : EditEvent
{
    using Parent = EditEvent;
    CustomData part;
};

struct CustomEditEvent : EditEvent
{
    using Parent = EditEvent;
    std::optional<CustomData> part;
};

struct SetSnContentEvent : EditEvent
{
    using Parent = EditEvent;
};

struct SetSnContentLengthEvent : EditEvent
{
    using Parent = EditEvent;
};

struct RefreshElementContentEvent : EditEvent
{
    using Parent = EditEvent;
};

struct ChangeMenuPageEvent : EditEvent
{
    using Parent = EditEvent;
    SelectionList selection;
    qint64 setId = 0;
    double originX = 0;
    double originY = 0;
};

struct ChangePageIndexEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
    int page = 1;
    int pageCount = 1;
};

struct ChangeTemplatePageMenuEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
};

struct TemplateSaveOrChangeEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
    bool changed = false;
};

struct LocalTemplateUpdateEvent : LocalTemplateEvent
{
    using Parent = LocalTemplateEvent;
    qint64 setId = 0;
};

struct TemplateVersionsLowEvent : EditEvent
{
    using Parent = EditEvent;
    /// A translation key.
    QString message;
};

struct RefreshElementSizeEvent : EditEvent
{
    using Parent = EditEvent;
};

struct RefreshPageEvent : EditEvent
{
    using Parent = EditEvent;
};

struct RefreshMainEvent : EditEvent
{
    using Parent = EditEvent;
};

struct ChangeLanguageEvent : EditEvent
{
    using Parent = EditEvent;
};

struct ConfigChangeEvent : EditEvent
{
    using Parent = EditEvent;
};

struct CreateTemplatePageEvent : EditEvent
{
    using Parent = EditEvent;
    std::shared_ptr<TemplateSet> set;
};

struct DisplayDownloadAppQRCode : EditEvent
{
    using Parent = EditEvent;
    bool show = false;
};

struct ExitEditTemplate : EditEvent
{
    using Parent = EditEvent;
};

/// Commands of the main window: a new template or the next tab.
enum class TemplateState
{
    NewTemplate,
    NextTab,
};

struct KeyboardMainEvent : EditEvent
{
    using Parent = EditEvent;
    TemplateState command = TemplateState::NewTemplate;
};

struct RefreshTemplateEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 setId = 0;
};

struct ShowLoginEvent : EditEvent
{
    using Parent = EditEvent;
};

struct TemplateEditEvent : EditEvent
{
    using Parent = EditEvent;
    std::shared_ptr<TemplateSet> set;
};

} // namespace orv
