// Page rendering of a template set read from JSON: every element's view, for the canvas and for print.
#include "fuzz_support.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "render/el_widget.h"
#include "render/palette.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string_view>

using namespace orv;

namespace {

// Draws the surface scaled into a small image, so a page of any stored size costs the same memory.
void draw(const Palette& palette)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QSizeF size = palette.size();
    const double scale = 128 / std::max({size.width(), size.height(), 1.0});
    painter.scale(scale, scale);
    palette.paint(painter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto read = TemplateSet::fromJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok())
        return 0;
    for (const Template& page : read->templates) {
        draw(Palette::getPaletteFromTemplate(page, 0));
        std::vector<std::shared_ptr<ElData>> live;
        for (const TElement& stored : page.elements) {
            if (auto element = ElData::fromElement(stored))
                live.push_back(std::move(element));
        }
        RenderContext canvas;
        canvas.mm1 = 4;
        canvas.isEditPage = true;
        draw(Palette::canvasPage(QSizeF(page.width / 2.0, page.height / 2.0), live, canvas));
    }
    return 0;
}
