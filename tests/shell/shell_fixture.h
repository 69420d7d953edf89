#pragma once

#include "base/event_bus.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orv::test {

/// A shown window that toasts, dialogs and the loading overlay use, as the main window does.
class ShellWindow
{
public:
    ShellWindow()
    {
        window.resize(1200, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        OverlayService::setMainWindow(&window);
    }

    ~ShellWindow() { OverlayService::setMainWindow(nullptr); }

    [[nodiscard]] QList<ModalLayer*> layers() const { return ModalLayer::openLayers(&window); }

    QWidget window;
};

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

/// The visible widget of `name` inside `root`, or null.
template <typename T = QWidget>
T* findVisible(const QWidget* root, const QString& name)
{
    const QList<T*> all = root->findChildren<T*>(name);
    for (T* widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

/// Presses Esc where the keyboard focus is, as a user would.
inline void pressEscape()
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
}

/// Delivers everything posted on the bus so far.
inline void drainBus()
{
    EventBusExt::getDefault().drain();
}

} // namespace orv::test
