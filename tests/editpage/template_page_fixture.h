#pragma once

#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/editor_clipboard.h"
#include "editpage/template_page.h"
#include "panels/shortcut_switch.h"
#include "render/render_text_measurer.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orv {

inline constexpr int kWaitMs = 10000;

#define ORV_WAIT(condition)                                                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, kWaitMs)) << #condition

/// An editing page on a temporary catalogue, shown and active, the keyboard on its canvas.
class TemplatePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderTextMeasurer::install();
        ASSERT_TRUE(m_dir.isValid());
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        (void)FileUtils::init();
        EditorClipboard::instance() = {};
        ShortcutSwitch::instance().setEnabled(true);
        m_catalogue = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(m_catalogue->opened().result().ok());
        TemplatePage::setDefaultCatalogue(m_catalogue.get());
        EventBusExt::getDefault().drain();
        page = std::make_unique<TemplatePage>(
                TemplateSet::create(41, QStringLiteral("Shelf"), 50 * 8, 30 * 8, 1, 1));
        page->resize(1280, 679);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->canvas()->setFocus();
        ORV_WAIT(page->canvas()->hasFocus());
        drain();
    }

    void TearDown() override
    {
        page.reset();
        TemplatePage::setDefaultCatalogue(nullptr);
        drain();
        m_catalogue.reset();
        ScreenUtils::init1MM(8, 1);
    }

    static void drain()
    {
        EventBusExt::getDefault().drain();
        QCoreApplication::processEvents();
    }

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
        const QString name = QStringLiteral("page%1").arg(number);
        QWidget* entry = nullptr;
        ORV_WAIT((entry = page->findChild<QWidget*>(name)) != nullptr && entry->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        drain();
        ORV_WAIT(page->findChild<QWidget*>(name) == nullptr);
    }

    void waitGuard() { ORV_WAIT(!page->commandBusy()); }

    std::optional<TemplateFile> row(qint64 id)
    {
        auto found = m_catalogue->getTemplateSetById(id).result();
        return found.ok() ? *found : std::nullopt;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TemplateDbHelper> m_catalogue;
    std::unique_ptr<TemplatePage> page;
};

} // namespace orv
