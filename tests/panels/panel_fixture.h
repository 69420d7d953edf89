#pragma once

#include "editor/editor_fixture.h"
#include "panels/edit_menu_page.h"
#include "panels/property_panel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

/// Waits for a condition on the event loop, failing the test after two seconds.
#define ORV_WAIT(condition)                                                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 2000)) << #condition

namespace orv::test {

/// A shown window holding one property column over a loaded session, with a spare field to move the
/// focus to.
class PanelFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        session = openSession(newSet(7));
        window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        elsewhere = new QLineEdit(window.get());
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        row->addWidget(elsewhere);
        page = new EditMenuPage(*session, host, window.get());
        row->addWidget(page);
        window->resize(700, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        session.reset();
        EditorFixture::TearDown();
    }

    /// Places an element on the page without recording it and selects it alone.
    ElDataPtr place(ElDataPtr element)
    {
        session->addNewElements({element}, false);
        session->select(element);
        settle();
        return element;
    }

    /// Delivers the bus and lets the column refresh.
    void settle()
    {
        drain();
        QCoreApplication::processEvents();
        page->rebuild();
    }

    /// The shown panel of a class.
    template <typename Panel>
    Panel* shown() const
    {
        for (PropertyPanel* panel : page->shownPanels()) {
            if (auto* found = qobject_cast<Panel*>(panel))
                return found;
        }
        return nullptr;
    }

    template <typename Widget>
    static Widget* child(QWidget* parent, const QString& name)
    {
        auto* found = parent ? parent->findChild<Widget*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    /// Gives a field the focus with a click and types `text` after selecting what it holds.
    static void typeInto(QWidget* field, const QString& text)
    {
        click(field);
        ORV_WAIT(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    /// Moves the focus away from a field with a click elsewhere.
    void leaveField()
    {
        click(elsewhere);
        ORV_WAIT(elsewhere->hasFocus());
    }

    [[nodiscard]] int undoSize() const { return session->actionStack().size(); }

    std::unique_ptr<EditorSession> session;
    std::unique_ptr<QWidget> window;
    QLineEdit* elsewhere = nullptr;
    EditMenuPage* page = nullptr;
};

} // namespace orv::test
