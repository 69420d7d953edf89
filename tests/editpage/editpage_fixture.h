#pragma once

#include "base/event_bus.h"
#include "model/picture_files.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "store/file_utils.h"
#include "store/sp_utils.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orv::test {

/// Preferences and documents in a temporary folder, and a shown window that dialogs and toasts use.
class EditPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        SpUtils::initWithFile(m_root.filePath(QStringLiteral("prefs.ini")));
        FileUtils::setRoot(m_root.path());
        (void)FileUtils::init();
        PictureFiles::install({FileUtils::getFile, FileUtils::createMaterialFileName});
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        OverlayService::setMainWindow(&window);
    }

    void TearDown() override
    {
        for (ModalLayer* layer : ModalLayer::openLayers(&window))
            layer->close();
        EXPECT_TRUE(QTest::qWaitFor([this] { return ModalLayer::openLayers(&window).isEmpty(); }, 2000));
        OverlayService::setMainWindow(nullptr);
        SpUtils::close();
    }

    [[nodiscard]] QList<ModalLayer*> layers() const { return ModalLayer::openLayers(&window); }

    /// The visible widget of `name` in the window, or null.
    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& name) const
    {
        const QList<T*> all = window.findChildren<T*>(name);
        for (T* widget : all) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    /// The text the toast shows now, or empty.
    [[nodiscard]] QString toastText() const
    {
        // The newest toast replaces the one before, which may still be on its way out.
        QString text;
        for (const QWidget* label : window.findChildren<QWidget*>(QStringLiteral("toastText"))) {
            if (label->isVisible())
                text = label->property("text").toString();
        }
        return text;
    }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    /// Replaces the text of the picker `name` by typing, then leaves the field as a user does.
    void type(const QString& name, const QString& text, bool leave = true) const
    {
        auto* picker = find(name);
        ASSERT_NE(picker, nullptr) << name.toStdString();
        auto* field = picker->findChild<QLineEdit*>(QStringLiteral("value"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        if (leave)
            QTest::keyClick(field, Qt::Key_Tab);
    }

    /// Esc where the keyboard is, once the topmost dialog has taken it.
    void pressEscape() const
    {
        ASSERT_FALSE(layers().isEmpty());
        QWidget* panel = layers().back()->panel();
        const auto inside = [panel] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && (focus == panel || panel->isAncestorOf(focus));
        };
        ASSERT_TRUE(waitFor(inside));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    static void drainBus() { EventBusExt::getDefault().drain(); }

    QTemporaryDir m_root;
    QWidget window;
};

} // namespace orv::test
