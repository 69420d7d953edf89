#pragma once

#include "fonts/font_util_fonts.h"
#include "store/sp_utils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::test {

/// Preferences in a temporary folder and no system fonts, for tests of the font list and its cache.
class FontPrefsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        SpUtils::initWithFile(m_root.filePath(QStringLiteral("prefs.ini")));
        FontUtil::systemFonts().clear();
    }

    void TearDown() override
    {
        SpUtils::close();
        FontUtil::systemFonts().clear();
    }

    QTemporaryDir m_root;
};

} // namespace orv::test
