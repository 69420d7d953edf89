/*
 * Checks two pieces of keyboard logic on hand-made key events, without a window or focus. One is a
 * stateless mapping from a key press to an element operation; the other is a small state machine
 * that follows the keys which extend the selection. The second test passes one object through a
 * whole sequence of events, so the order of its lines matters.
 */
#include "editor/element_shortcuts.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace orv {
namespace {

// The modifiers are taken as given and not derived from the key, so a press of Control itself has
// to name ControlModifier too.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(), repeat);
}

TEST(ElementShortcutsTest, KeysOfTheEditingPage)
{
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty when the key must be left unclaimed, for instance for the text being typed; shift
        // is then not compared.
        std::optional<ElementState> operation;
        bool shift;
    };

    const Case cases[] = {
            {"Ctrl+C copies", Qt::Key_C, Qt::ControlModifier, ElementState::Copy, false},
            {"Ctrl+X cuts", Qt::Key_X, Qt::ControlModifier, ElementState::Corp, false},
            {"Ctrl+T rotates", Qt::Key_T, Qt::ControlModifier, ElementState::Rotation, false},
            {"Ctrl+Backspace deletes", Qt::Key_Backspace, Qt::ControlModifier, ElementState::Delete, false},
            {"Ctrl+Delete deletes", Qt::Key_Delete, Qt::ControlModifier, ElementState::Delete, false},
            {"Esc selects none", Qt::Key_Escape, Qt::NoModifier, ElementState::UnSelectedAll, false},
            {"Right moves", Qt::Key_Right, Qt::NoModifier, ElementState::Right, false},
            {"Shift+Up moves 5 mm", Qt::Key_Up, Qt::ShiftModifier, ElementState::Up, true},
            {"keypad flag does not matter", Qt::Key_Left, Qt::KeypadModifier, ElementState::Left, false},
            {"C alone is typing", Qt::Key_C, Qt::NoModifier, std::nullopt, false},
            {"Ctrl+Shift+C is another shortcut",
             Qt::Key_C,
             Qt::ControlModifier | Qt::ShiftModifier,
             std::nullopt,
             false},
            {"Delete alone deletes nothing", Qt::Key_Delete, Qt::NoModifier, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = elementShortcutFor(press(c.key, c.modifiers));
        // Stops on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(found.has_value(), c.operation.has_value());
        if (found) {
            EXPECT_EQ(found->operation, *c.operation);
            EXPECT_EQ(found->shift, c.shift);
        }
    }
    // Holding Ctrl+C down must not copy again with each auto-repeat.
    EXPECT_FALSE(elementShortcutFor(press(Qt::Key_C, Qt::ControlModifier, true)).has_value());
}

TEST(ElementShortcutsTest, MultiSelectKeyRunsOnPressAndReleaseButNotOnRepeats)
{
    MultiSelectKey key;
    // The result reports a change of mode: true when it starts, false when it ends and empty when
    // the event changes nothing.
    EXPECT_EQ(key.handle(press(Qt::Key_Control, Qt::ControlModifier)), true);
    EXPECT_EQ(key.handle(press(Qt::Key_Control, Qt::ControlModifier, true)), std::nullopt);
    EXPECT_TRUE(key.held());
    // Shift extends the selection too: the mode lasts until the last of the two is up.
    EXPECT_EQ(key.handle(press(Qt::Key_Shift, Qt::ShiftModifier)), std::nullopt);
    // Control goes up while Shift is still down, so the mode goes on and there is nothing to
    // report.
    EXPECT_EQ(key.handle(QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier)), std::nullopt);
    EXPECT_TRUE(key.held());
    EXPECT_EQ(key.handle(QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier)), false);
    EXPECT_FALSE(key.held());
    EXPECT_EQ(key.handle(press(Qt::Key_Shift, Qt::ShiftModifier)), true);
    EXPECT_EQ(key.handle(QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier)), false);
    (void)key.handle(press(Qt::Key_Control, Qt::ControlModifier));
    // Ends the mode without any release event.
    key.reset();
    EXPECT_FALSE(key.held());
}

} // namespace
} // namespace orv
