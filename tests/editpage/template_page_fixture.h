#pragma once

#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/canvas_widget.h"
#include "editor/editor_clipboard.h"
#include "editor/el_custom_content.h"
#include "model/picture_files.h"
#include "editpage/template_page.h"
#include "panels/shortcut_switch.h"
#include "platform/file_dialogs.h"
#include "render/render_text_measurer.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#ifndef ORV_WAIT
#define ORV_WAIT(condition)                                                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 10000)) << #condition
#endif

namespace orv::test {

/// An editing page of its own on a temporary catalogue, shown and active, the keyboard on its canvas.
class TemplatePageFixture : public ::testing::Test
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
    }

    void TearDown() override
    {
        FileDialogs::clearQueuedAnswers();
        PictureFiles::install({});
        page.reset();
        TemplatePage::setDefaultCatalogue(nullptr);
        drain();
        m_catalogue.reset();
        ScreenUtils::init1MM(8, 1);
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

    QTemporaryDir m_dir;
    std::unique_ptr<TemplateDbHelper> m_catalogue;
    std::unique_ptr<TemplatePage> page;
};

} // namespace orv::test
