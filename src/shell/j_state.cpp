#include "shell/j_state.h"

#include "shell/translations.h"

#include <cstdio>

namespace orv {

JState::JState(QWidget* parent)
    : QWidget(parent)
{
    // A language switch reaches every page, also those that are hidden or not in a window yet.
    connect(&Translations::instance(), &Translations::languageChanged, this, [this] { retranslate(); });
}

void JState::setState(const QPointer<JState>& page, const std::function<void()>& change)
{
    if (page.isNull()) {
        std::fputs("unmounted, ignore setState call\n", stdout);
        std::fflush(stdout);
        return;
    }
    if (change)
        change();
    page->update();
}

void JState::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_firstInit) {
        m_firstInit = false;
        onFirstInit();
    }
}

} // namespace orv
