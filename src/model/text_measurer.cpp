/*
 * Keeps the process-wide text measurer in a function-local static and hands it out by reference.
 * While none is installed, callers get a fallback that returns constants and logs on its first
 * use, so no caller has to test for null.
 */
#include "model/text_measurer.h"

#include "base/log.h"

namespace orv {
namespace {

class MissingMeasurer final : public TextMeasurer
{
public:
    double calculateTextWidth(const QString&, double) const override
    {
        warn();
        return 0.0;
    }

    double getTextWidth(const QString&, double) const override
    {
        warn();
        return 300.0;
    }

    double calculateParagraphHeight(double, const QString&, ElTextStyle&, double) const override
    {
        warn();
        return 0.0;
    }

private:
    static void warn()
    {
        static bool warned = false;
        if (!warned) {
            warned = true;
            jLog("no text measurer installed; text boxes get no size");
        }
    }
};

std::shared_ptr<const TextMeasurer>& installed()
{
    static std::shared_ptr<const TextMeasurer> measurer;
    return measurer;
}

} // namespace

void TextMeasurer::install(std::shared_ptr<const TextMeasurer> measurer)
{
    installed() = std::move(measurer);
}

// The reference is no owner: install() drops the share held here in the old measurer, so fetch it
// again for each use instead of keeping it.
const TextMeasurer& TextMeasurer::current()
{
    static const MissingMeasurer missing;
    if (const auto& measurer = installed())
        return *measurer;
    return missing;
}

} // namespace orv
