#include "../account/account_fixture.h"
#include "cloud/net_template.h"
#include "library/net_template_list_v1_page.h"

namespace orv {
namespace {

using test::waitFor;

class VendorAdminSignInTest : public test::AccountTest
{};

// The vendor id of a vendor administrator arrives after the sign-in; the user every page reads must get
// it too, or the own vendor's public templates stay out of reach until a restart.
TEST_F(VendorAdminSignInTest, AVendorAdministratorAdministersTheOwnVendorsTemplatesAfterSigningIn)
{
    answer(QStringLiteral("appUser/loginByUser"),
           FakeReply::envelope(userJson("vera@example.com", "tok-vera", kVendorAdminRoleId)));
    answer(QStringLiteral("vendor/getAdminVendorId"), FakeReply::envelope("v9"));
    open(AccountPages::kLoginRoute);
    typeInto(QStringLiteral("loginAccount"), QStringLiteral("vera@example.com"));
    typeInto(QStringLiteral("loginPassword"), QStringLiteral("secret42"));
    clickOn(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return layers().isEmpty(); })) << "the page closes its dialog";
    // The vendor id is kept with the login once it arrived.
    ASSERT_TRUE(waitFor([] {
        const auto& user = LoginManager::instance().userInfo();
        return user && user->vendorId == QStringLiteral("v9");
    }));

    NetTemplate own;
    own.vendorId = QStringLiteral("v9");
    NetTemplate other;
    other.vendorId = QStringLiteral("v1");
    ASSERT_TRUE(Application::state().user);
    EXPECT_EQ(Application::state().user->vendorId, QStringLiteral("v9"));
    EXPECT_TRUE(NetTemplateListV1Page::isAdmin(own));
    EXPECT_FALSE(NetTemplateListV1Page::isAdmin(other));
}

} // namespace
} // namespace orv
