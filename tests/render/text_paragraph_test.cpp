#include "render/text_paragraph.h"

#include "render/template_utils_text.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace orv {
namespace {

ParagraphStyle dejaVu(int fontSize)
{
    ParagraphStyle style;
    style.family = QStringLiteral("DejaVu Sans");
    style.fontSize = fontSize;
    return style;
}

TEST(TextParagraphTest, Probe)
{
    for (const char* t : {"", "abc", "abc\n", "abc\ndef", "hello world this is long text"}) {
        TextParagraph p(QString::fromUtf8(t), dejaVu(20), 100);
        std::cout << "'" << t << "' lines=" << p.lineCount() << " h=" << p.height()
                  << " base=" << p.alphabeticBaseline() << " longest=" << p.longestLine() << std::endl;
    }
    for (double s : {10.0, 10.5, 11.0})
        std::cout << s << " w=" << TemplateUtils::calculateTextWidth("MMMMMMMMMM", s) << std::endl;
    for (double u : {0.3, 0.47, 1.0}) {
        TextParagraph p(QStringLiteral("hello world this is long text"), dejaVu(20), 100 * u, u);
        std::cout << u << " lines=" << p.lineCount() << " h=" << p.height() << " longest=" << p.longestLine()
                  << std::endl;
    }
}

} // namespace
} // namespace orv
