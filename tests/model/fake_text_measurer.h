#pragma once

#include "model/el_text_style.h"
#include "model/text_measurer.h"

#include <QStringList>

#include <cmath>
#include <memory>

namespace orv {

/// Every character is half the font size wide and every line 10 pixels high, so that expected sizes can
/// be worked out by hand. Remembers the texts it laid out.
class FakeTextMeasurer final : public TextMeasurer
{
public:
    mutable QStringList paragraphs;

    double calculateTextWidth(const QString& text, double fontSize) const override
    {
        return 0.5 * fontSize * text.size();
    }

    double getTextWidth(const QString& text, double fontSize) const override
    {
        return std::ceil(calculateTextWidth(text, fontSize));
    }

    double calculateParagraphHeight(double, const QString& text, ElTextStyle&, double) const override
    {
        paragraphs << text;
        return 10;
    }
};

/// Installs a fake measurer for the lifetime of the object.
class ScopedFakeMeasurer
{
public:
    ScopedFakeMeasurer()
        : measurer(std::make_shared<FakeTextMeasurer>())
    {
        TextMeasurer::install(measurer);
    }

    ~ScopedFakeMeasurer() { TextMeasurer::install(nullptr); }

    ScopedFakeMeasurer(const ScopedFakeMeasurer&) = delete;
    ScopedFakeMeasurer& operator=(const ScopedFakeMeasurer&) = delete;

    std::shared_ptr<FakeTextMeasurer> measurer;
};

} // namespace orv
