/*
 * Connects the account area to the rest of the program. install() registers the pictures, then
 * hands the router one factory per route and the home settings column one for its menu.
 */
#include "account/account_pages.h"

#include "account/account_widgets.h"
#include "account/contact_us_page.h"
#include "account/login_page.h"
#include "account/mine_pop_menu.h"
#include "account/setting_page.h"
#include "account/tutorial_page.h"
#include "library/home_setting_page.h"
#include "shell/router.h"

namespace orv::AccountPages {

void install()
{
    AccountWidgets::initResources();
    Router& router = GlobalRouters::appRouter();
    // Each factory call makes a new widget without a parent, so whoever calls it has to take
    // ownership.
    router.add(QLatin1String(kLoginRoute), [] { return new LoginPage; });
    router.add(QLatin1String(kSettingRoute), [] { return new SettingPage; });
    router.add(QLatin1String(kContactUsRoute), [] { return new ContactUsPage; });
    router.add(QLatin1String(kTutorialRoute), [] { return new TutorialPage; });
    HomeSettingPage::setAccountMenuFactory([] { return new MinePopMenu; });
}

} // namespace orv::AccountPages
