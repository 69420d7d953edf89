/*
 * Turns menu entries, key presses and direct calls on the template page into events sent with
 * post(), or into zoom and undo steps carried out on the page itself. The menu and
 * changeTemplate() meet in the same save routine, and the commands that save, print or add an
 * element share one short busy guard. Keys arrive through eventFilter(), pass the focus checks in
 * handleKey() and are matched against the page table before the element shortcuts. The same filter
 * also hands the keyboard back to the canvas after clicks and schedules the note update after a
 * repaint.
 */
#include "base/async.h"
#include "editor/action_stack.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "editpage/template_page.h"
#include "panels/shortcut_switch.h"
#include "shell/translations.h"
#include "store/template_db_helper.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace orv {

// Built at every opening, so its texts follow the language.
void TemplatePage::fillTemplateMenu(QMenu* menu)
{
    // The same menu may be filled again, so old entries go first or each opening would add a
    // second set.
    menu->clear();
    // The returned lambda calls delayed() and setId() when the entry is triggered, not while the
    // menu is being filled, so opening the menu does not start the guard.
    const auto saveKind = [this](int kind) {
        return [this, kind] {
            if (delayed())
                post(SaveTemplateEvent{{}, kind, setId(), std::nullopt});
        };
    };
    menu->addAction(orv::tr("buttonTemplateNew"), this, [this] {
        post(KeyboardMainEvent{{}, TemplateState::Create});
    });
    menu->addSeparator();
    menu->addAction(orv::tr("save"), this, [this] { handleSaveTemplate(); });
    QMenu* saveAs = menu->addMenu(orv::tr("saveAs"));
    saveAs->addAction(orv::tr("saveNewTemplate"), this, saveKind(1));
    saveAs->addSeparator();
    saveAs->addAction(QStringLiteral("PNG") + orv::tr("photo") + QStringLiteral("(.png)"), this, saveKind(3));
    saveAs->addSeparator();
    saveAs->addAction(QStringLiteral("JPG") + orv::tr("photo") + QStringLiteral("(.jpg)"), this, saveKind(4));
    menu->addSeparator();
    menu->addAction(orv::tr("print"), this, saveKind(2));
    menu->addSeparator();
    menu->addAction(orv::tr("templateSet"), this, [this] { post(SetTemplateEvent{{}, setId()}); });
    menu->addSeparator();
    menu->addAction(orv::tr("dialogMsgBackGoBack"), this, [this] { post(ExitEditTemplate{}); });
}

// Asks and claims in one step: true means the command may run and the guard is now closed for
// kGuardMs. Call it once per command, because a second call within that time gets false. The flag
// is shared, so a print started just after an element was added is dropped too.
bool TemplatePage::delayed()
{
    if (m_commandBusy)
        return false;
    m_commandBusy = true;
    QTimer::singleShot(kGuardMs, this, [this] { m_commandBusy = false; });
    return true;
}

void TemplatePage::changeTemplate(TemplateState state)
{
    switch (state) {
    case TemplateState::Create:
    case TemplateState::Tab:
        post(KeyboardMainEvent{{}, state});
        return;
    // No delayed() here: handleSaveTemplate() claims the guard itself, and claiming it twice would
    // make the save return without doing anything.
    case TemplateState::Save:
        handleSaveTemplate();
        return;
    case TemplateState::Print:
        if (delayed())
            post(SaveTemplateEvent{{}, 2, setId(), std::nullopt});
        return;
    case TemplateState::Open:
        if (delayed())
            post(AddElementEvent{{}, ElementType::Excel, setId()});
        return;
    case TemplateState::SizeUp:
        setZoom(zoom() + 1);
        return;
    case TemplateState::SizeDown:
        setZoom(zoom() - 1);
        return;
    case TemplateState::Undo:
        if (m_stack->canUndo())
            m_session->undo();
        refresh();
        return;
    case TemplateState::Redo:
        if (m_stack->canDo())
            m_session->redo();
        refresh();
        return;
    }
}

void TemplatePage::changeElement(ElementState operation, bool shift)
{
    post(KeyboardElementEvent{{}, setId(), operation, shift, m_multiSelectKey.held()});
}

void TemplatePage::addElement(ElementType type)
{
    if (delayed())
        post(AddElementEvent{{}, type, setId()});
}

// Looks the template up first, then saves with kind 0. A known template is saved without a folder;
// one that is not found, or whose lookup failed, needs a folder from the user first.
void TemplatePage::handleSaveTemplate()
{
    if (!delayed())
        return;
    TemplateDbHelper& catalogue = m_catalogue != nullptr ? *m_catalogue : TemplateDbHelper::getInstance();
    // Taken before the lookup, so the answer is applied to the template that was open when the
    // save was asked for.
    const qint64 id = setId();
    // The callbacks can run after the page is gone; the pointer is then null and they do nothing.
    const QPointer<TemplatePage> self(this);
    catalogue.getTemplateSetById(id).then(
            this, Async::reported([self, id](const Result<std::optional<TemplateFile>>& found) {
                if (!self)
                    return;
                if (found.ok() && found.value().has_value()) {
                    self->post(SaveTemplateEvent{{}, 0, id, std::nullopt});
                    return;
                }
                // If no folder comes back, nothing is posted and the save ends here.
                self->chooseTemplateLocation([self, id](std::optional<QString> folder) {
                    if (self && folder)
                        self->post(SaveTemplateEvent{{}, 0, id, folder});
                });
            }));
}

// The shortcut table: exact modifiers, no auto-repeat, only while the keyboard is within the page.
bool TemplatePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key can pass through the filter for other objects too, such as a parent it propagates
        // to. Acting only on the focus widget keeps one press from running a command twice.
        if (watched == QApplication::focusWidget() && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::Wheel) {
        // A drop-down turned by the wheel would change the label on its way past (it sends `activated`
        // for each step): the wheel goes on to what scrolls around it, and a choice takes a click or a key.
        auto* box = qobject_cast<QComboBox*>(watched);
        if (box != nullptr && isAncestorOf(box)) {
            // Both steps are needed: returning true keeps the event from the box, and leaving it
            // ignored lets Qt offer it to the parent.
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched != m_canvas && watched->isWidgetType()
               && isAncestorOf(static_cast<QWidget*>(watched))) {
        // A button of the bars or the panels keeps no keyboard: the shortcuts go on working.
        QTimer::singleShot(0, this, &TemplatePage::restoreCanvasFocus);
    } else if (event->type() == QEvent::Paint && watched == m_canvas && !m_codeNotePending) {
        // What the canvas draws changed: the note follows once the drawing is done.
        m_codeNotePending = true;
        // While the flag is set further paints queue nothing, so a burst of paints leads to one
        // update.
        QTimer::singleShot(0, this, &TemplatePage::updateCodeNote);
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // The key may be released while another application is active, and that release would not
        // arrive here.
        m_multiSelectKey.reset();
    } else if (watched == m_hint && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        showTemplateInfo(event->type() == QEvent::Enter);
    }
    return JState::eventFilter(watched, event);
}

// Runs from a zero timer, after the click has been handled, so it judges the focus the click left
// behind. A clicked push button gives the keyboard back to the canvas, while a line edit keeps it.
void TemplatePage::restoreCanvasFocus()
{
    if (m_canvas == nullptr || !isVisible() || QApplication::activePopupWidget() != nullptr
        || QApplication::activeModalWidget() != nullptr)
        return;
    QWidget* focus = QApplication::focusWidget();
    // Focus outside the page is left alone, but no focus at all goes on to the canvas.
    if (focus == m_canvas || (focus != nullptr && !isAncestorOf(focus) && focus != this))
        return;
    // Fields keep the keyboard they were clicked for.
    if (focus != nullptr) {
        auto* combo = qobject_cast<QComboBox*>(focus);
        if (ShortcutSwitch::isGuarded(focus) || qobject_cast<QLineEdit*>(focus) != nullptr
            || qobject_cast<QTextEdit*>(focus) != nullptr || qobject_cast<QPlainTextEdit*>(focus) != nullptr
            || qobject_cast<QAbstractSpinBox*>(focus) != nullptr || (combo != nullptr && combo->isEditable())
            || m_canvas->isAncestorOf(focus))
            return;
    }
    m_canvas->setFocus(Qt::OtherFocusReason);
}

// Returns true only when a shortcut was matched, which makes the filter swallow the key.
bool TemplatePage::handleKey(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!isVisible() || focus == nullptr || (focus != this && !isAncestorOf(focus)))
        return false;
    if (!ShortcutSwitch::instance().enabled())
        return false;
    // The inline editor and the panels' fields keep their own keys.
    if (qobject_cast<const QWidget*>(focus) != m_canvas && focus != this)
        return false;
    // Must come before the press-only test below, since the release matters as well. The key
    // itself is passed on.
    if (const auto held = m_multiSelectKey.handle(*event)) {
        post(KeyboardElementEvent{{}, setId(), ElementState::MultiSelect, false, *held});
        return false;
    }
    // Holding the undo keys down therefore undoes one step, not a series.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;

    struct PageKey
    {
        KeyShortcut keys;
        TemplateState state;
    };

    static const PageKey kPageKeys[] = {
            {shortcuts(Qt::Key_N, true), TemplateState::Create},
            {shortcuts(Qt::Key_O, true), TemplateState::Open},
            {shortcuts(Qt::Key_S, true), TemplateState::Save},
            {shortcuts(Qt::Key_P, true), TemplateState::Print},
            {shortcuts(Qt::Key_Z, true), TemplateState::Undo},
            {shortcuts(Qt::Key_Y, true), TemplateState::Redo},
            {shortcuts(Qt::Key_Equal, true), TemplateState::SizeUp},
            {shortcuts(Qt::Key_Minus, true), TemplateState::SizeDown},
            {shortcuts(Qt::Key_Tab, true), TemplateState::Tab},
    };
    for (const PageKey& row : kPageKeys) {
        if (row.keys.accepts(*event)) {
            // The key counts as used even if the command did nothing, for instance while the guard
            // was closed.
            changeTemplate(row.state);
            return true;
        }
    }
    if (const auto shortcut = elementShortcutFor(*event)) {
        changeElement(shortcut->operation, shortcut->shift);
        return true;
    }
    return false;
}

} // namespace orv
