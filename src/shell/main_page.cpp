#include "shell/main_page.h"

namespace orv {

MainPage::MainPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainPage"));
}

} // namespace orv
