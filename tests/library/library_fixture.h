#pragma once

#include "base/event_bus.h"
#include "model/template_file.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/main_page.h"
#include "shell/overlay_service.h"
#include "shell/shell_fixture.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

template <typename T>
T waitResult(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

/// A temporary documents folder and catalogue installed as the process-wide one, a main window for
/// toasts and dialogs, and a main page (not shown) that keeps the open sets.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        FileUtils::init();
        SpUtils::initWithFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        Application::resetForTests();
        Translations::instance().setLocale(QStringLiteral("en"));
        m_db = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(waitResult(m_db->opened()).ok());
        TemplateDbHelper::setInstance(m_db.get());
        MainPage::setHomePageFactory({});
        m_main = std::make_unique<MainPage>();
        m_window.resize(1200, 800);
        OverlayService::setMainWindow(&m_window);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        drainBus();
    }

    void TearDown() override
    {
        const QList<QWidget*> children = m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        qDeleteAll(children);
        m_main.reset();
        drainBus();
        TemplateDbHelper::setInstance(nullptr);
        m_db.reset();
        OverlayService::setMainWindow(nullptr);
        SpUtils::close();
        Application::resetForTests();
    }

    /// Shows `page` filling the window.
    template <typename Page>
    Page* show(Page* page)
    {
        page->setParent(&m_window);
        page->setGeometry(m_window.rect());
        page->show();
        return page;
    }

    TemplateFile saveTemplate(qint64 id, const QString& path = QStringLiteral("0"), qint64 created = 0)
    {
        TemplateFile set = TemplateFile::createTemplateSet(
                id, QStringLiteral("Set %1").arg(id), path, 400, 240, created ? created : id, id);
        set.templates.front().elements.resize(2);
        EXPECT_TRUE(waitResult(m_db->save(set)).ok());
        // The set's own folder, as saving a thumbnail makes it.
        const auto folder = FileUtils::createTemplateSetDir(id);
        EXPECT_TRUE(folder.has_value());
        QFile marker(*FileUtils::getFile(*folder + QStringLiteral("/thumb.png")));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        return set;
    }

    TemplateFile
    saveFolder(qint64 id, const QString& sId, const QString& name, const QString& path = QStringLiteral("0"))
    {
        const TemplateFile folder = TemplateFile::createDirectory(sId, id, name, path, id, id);
        EXPECT_TRUE(waitResult(m_db->save(folder)).ok());
        return folder;
    }

    /// Closes the tab of an open set without the unsaved question.
    void closeSavedTab(qint64 id)
    {
        EventBusExt::getDefault().fire(TemplateSaveOrChangeEvent{{}, id, false});
        drainBus();
        const QList<TemplateSet> open = MainPage::templateSetList();
        for (int i = 0; i < open.size(); ++i) {
            if (open.at(i).id == id)
                m_main->closeTab(i + 1);
        }
    }

    [[nodiscard]] std::optional<TemplateFile> row(qint64 id) const
    {
        auto read = waitResult(m_db->getTemplateSetById(id));
        EXPECT_TRUE(read.ok());
        return read.ok() ? *read : std::nullopt;
    }

    [[nodiscard]] static bool setFolderExists(qint64 id)
    {
        return QDir(*FileUtils::getFile(FileUtils::getTemplateSetDirPath(id))).exists();
    }

    [[nodiscard]] QString toastText() const
    {
        auto* label = findVisible<QLabel>(&m_window, QStringLiteral("toastText"));
        return label ? label->text() : QString();
    }

    [[nodiscard]] QString alertMessage() const
    {
        auto* label = findVisible<QLabel>(&m_window, QStringLiteral("alertMessage"));
        return label ? label->text() : QString();
    }

    /// Confirms the alert that is shown.
    void confirmAlert()
    {
        ASSERT_TRUE(waitFor(
                [this] { return findVisible(&m_window, QStringLiteral("alertRightButton")) != nullptr; }));
        click(findVisible(&m_window, QStringLiteral("alertRightButton")));
    }

    /// Moves the pointer to the window's corner through a second point, so it really moves (and leaves what
    /// it was over) wherever an earlier test left it.
    void moveAway()
    {
        QTest::mouseMove(&m_window, QPoint(3, 3));
        QTest::mouseMove(&m_window, QPoint(1, 1));
    }

    /// A double-click leaves QTest's pointer looking pressed, so later moves would drag instead of hover.
    void doubleClick(QWidget* widget)
    {
        QTest::mouseDClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    /// Moves the pointer onto `widget` and right-clicks it, then picks the menu entry of `key`.
    void chooseFromMenu(QWidget* widget, const QString& key, bool hover = true)
    {
        ASSERT_NE(widget, nullptr);
        if (hover) {
            moveAway();
            QTest::mouseMove(widget, widget->rect().center());
            ASSERT_TRUE(waitFor([widget] { return widget->underMouse(); }));
            drainBus();
        }
        QTest::mouseClick(widget, Qt::RightButton, {}, widget->rect().center());
        const QString name = QStringLiteral("menu_") + key;
        ASSERT_TRUE(waitFor([this, &name] { return findVisible(&m_window, name) != nullptr; }));
        click(findVisible(&m_window, name));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TemplateDbHelper> m_db;
    std::unique_ptr<MainPage> m_main;
    QWidget m_window;
};

} // namespace orv::test
