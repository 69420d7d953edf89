#include "model/template_utils_code_type.h"

#include "model/code_checks.h"
#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_text_style.h"
#include "model/element_type.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Records which check the verdict consulted, so the routing by code type shows.
class UpdateCodeTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto named = [this](const char* name) {
            return [this, name](const QString&) {
                m_asked = QString::fromLatin1(name);
                return m_answer;
            };
        };
        CodeChecks checks;
        checks.checkUpcA = named("digits");
        checks.checkCode39 = named("code39");
        checks.checkCodeBar = named("codabar");
        checks.checkRm4scc = named("rm4scc");
        checks.isContainChinese = named("chinese");
        checks.checkCode128 = [this](const QString&, bool a, bool b, bool c) {
            m_asked = QStringLiteral("code128:%1%2%3").arg(a).arg(b).arg(c);
            return m_answer;
        };
        checks.qrHolds = [this](const QString&, ElQRCodeStyle&) {
            m_asked = QStringLiteral("qr");
            return m_answer;
        };
        setCodeChecks(checks);
    }

    void TearDown() override { setCodeChecks({}); }

    QString m_asked;
    bool m_answer = false;
};

TEST_F(UpdateCodeTypeTest, RoutesBarcodeTypesToTheirChecks)
{
    struct Case
    {
        int type;
        int characterNum;
        const char* asked;
    };

    const Case cases[] = {
            {10, 0, "code128:111"},
            {19, 2, "code128:010"},
            {10, 3, "code128:001"},
            {11, 0, "codabar"},
            {12, 0, "code39"},
            {13, 0, "code39"},
            {14, 0, "digits"},
            {18, 0, "digits"},
            {20, 0, "digits"},
            {25, 0, "digits"},
            {26, 0, "rm4scc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ElBarcodeStyle style;
        style.barcodeType = c.type;
        style.characterNum = c.characterNum;
        m_asked.clear();
        EXPECT_FALSE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Barcode), style, "x"));
        EXPECT_EQ(m_asked, QString::fromLatin1(c.asked));
    }
    ElBarcodeStyle noSets;
    noSets.characterNum = 7;
    m_answer = true;
    EXPECT_FALSE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Barcode), noSets, "x"));
    ElBarcodeStyle unknown;
    unknown.barcodeType = 40;
    m_answer = false;
    EXPECT_TRUE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Barcode), unknown, "x"));
}

TEST_F(UpdateCodeTypeTest, Routes2DTypes)
{
    struct Case
    {
        const char* name;
        int qrType;
        int typeNumber;
        bool answer;
        bool verdict;
        const char* asked;
    };

    const Case cases[] = {
            {"Data Matrix with CJK", 2, 0, true, false, "chinese"},
            {"Data Matrix plain", 2, 0, false, true, "chinese"},
            {"PDF417 always", 1, 0, false, true, ""},
            {"Aztec always", 3, 0, false, true, ""},
            {"QR free version", 0, 0, false, true, ""},
            {"QR fixed version refused", 0, 1, false, false, "qr"},
            {"QR fixed version holds", 0, 1, true, true, "qr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElQRCodeStyle style;
        style.qrType = c.qrType;
        style.qrTypeNumber = c.typeNumber;
        m_answer = c.answer;
        m_asked.clear();
        EXPECT_EQ(TemplateUtils::updateCodeType(elementTypeCode(ElementType::QR), style, "x"), c.verdict);
        EXPECT_EQ(m_asked, QString::fromLatin1(c.asked));
    }
    ElTextStyle text;
    EXPECT_TRUE(TemplateUtils::updateCodeType(elementTypeCode(ElementType::Text), text, "x"));
}

} // namespace
} // namespace orv
