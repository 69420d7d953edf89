/*
 * Puts one editing page on a temporary catalogue, shows it as the active window and gives its
 * canvas the keyboard. The catalogue is opened and installed as the page's default before a page
 * is built, and teardown takes the two apart in the opposite order. The second fixture opens a
 * fixed set with id 41 and adds helpers that find widgets by object name and work them with the
 * mouse. Tests call drain() between an action and its check, because bus events are delivered
 * there.
 */
#pragma once

#include "editor/canvas_widget.h"
#include "editor/editor_fixture.h"
#include "editor/el_custom_content.h"
#include "editpage/template_page.h"
#include "model/picture_files.h"
#include "panels/shortcut_switch.h"
#include "platform/file_dialogs.h"
#include "store/template_db_helper.h"

#include <QCoreApplication>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#ifndef ORV_WAIT
// Expands to an ASSERT, so it fits only in functions and lambdas that return void. Events keep
// running during the wait, which gives up after 10 seconds.
#define ORV_WAIT(condition)                                                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 10000)) << #condition
#endif

namespace orv::test {

/// An editing page of its own on a temporary catalogue, shown and active, the keyboard on its canvas.
class TemplatePageFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT returns only from the function it stands in; the wrapper makes this
        // setup stop as well.
        ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
        // The switch is one shared instance, so an earlier test may have left it off.
        ShortcutSwitch::instance().setEnabled(true);
        m_catalogue = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(m_catalogue->opened().result().ok());
        TemplatePage::setDefaultCatalogue(m_catalogue.get());
        EditorFixture::drain();
    }

    void TearDown() override
    {
        FileDialogs::clearQueuedAnswers();
        PictureFiles::install({});
        // The page goes before the catalogue it was given, and the drain below runs what is still
        // posted while the catalogue object exists.
        page.reset();
        TemplatePage::setDefaultCatalogue(nullptr);
        drain();
        m_catalogue.reset();
        EditorFixture::TearDown();
    }

    void openPage(const TemplateSet& set, const QSize& size)
    {
        page = std::make_unique<TemplatePage>(set);
        page->resize(size);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->canvas()->setFocus();
        ORV_WAIT(page->canvas()->hasFocus());
        drain();
    }

    static void drain()
    {
        EventBusExt::getDefault().drain();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TemplateDbHelper> m_catalogue;
    std::unique_ptr<TemplatePage> page;
};

} // namespace orv::test

namespace orv {

/// The editing page of a 50 x 30 mm set, 1280 x 679, with the helpers the page tests share.
class TemplatePageTest : public test::TemplatePageFixture
{
protected:
    void SetUp() override
    {
        TemplatePageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openPage(
                TemplateSet::create(41, QStringLiteral("Shelf"), 50 * 8, 30 * 8, 1, 1), {1280, 679}));
    }

    // Gives null when no child has both this name and type T.
    template <typename T = QToolButton>
    T* button(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    /// Opens the data-page menu from the page box and picks page `number`, as a user does.
    void choosePage(int number)
    {
        QWidget* box = page->findChild<QWidget*>(QStringLiteral("pageBox"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QListView* menu = nullptr;
        ORV_WAIT((menu = page->findChild<QListView*>(QStringLiteral("pageMenu"))) != nullptr
                 && menu->isVisible());
        // Pages count from 1 and rows from 0: page 3 is row 2.
        const QModelIndex entry = menu->model()->index(number - 1, 0);
        ASSERT_TRUE(entry.isValid());
        // An entry outside the view has no clickable place in the viewport, so it is scrolled in
        // first.
        menu->scrollTo(entry);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(entry).center());
        drain();
        // Waiting for the old list to go keeps the next call from finding it again.
        ORV_WAIT(page->findChild<QListView*>(QStringLiteral("pageMenu")) == nullptr);
    }

    void waitGuard() { ORV_WAIT(!page->commandBusy()); }

    // A failed lookup gives nullopt, just like an empty result.
    std::optional<TemplateFile> row(qint64 id)
    {
        auto found = m_catalogue->getTemplateSetById(id).result();
        return found.ok() ? *found : std::nullopt;
    }
};

} // namespace orv
