/*
 * Connects the feedback routes to page factories; both user routes build the same page type, and
 * each factory call makes a new page that nothing here keeps.
 */
#include "feedback/feedback_pages.h"

#include "feedback/admin_user_feedback_page.h"
#include "feedback/feedback_page.h"
#include "shell/router.h"

namespace orv::FeedbackPages {

void install()
{
    Router& router = GlobalRouters::appRouter();
    router.add(QLatin1String(kFeedbackRoute), [] { return new FeedbackPage; });
    router.add(QLatin1String(kFeedbackLinkRoute), [] { return new FeedbackPage; });
    router.add(QLatin1String(GlobalRouters::kAdminUserFeedback),
               [] { return new AdminUserFeedbackListPage; });
}

} // namespace orv::FeedbackPages
