#pragma once

#include "base/event_bus.h"
#include "model/el_data.h"
#include "model/el_table_style.h"

namespace orv::SessionUtils {

/// The window an editing page is laid out for before its window has a size.
inline constexpr double kDefaultWindowWidth = 1280;
inline constexpr double kDefaultWindowHeight = 720;

inline void post(auto record)
{
    EventBusExt::getDefault().fire(std::move(record));
}

inline bool isBackground(const ElDataPtr& element)
{
    return element && element->type == ElementType::Background;
}

/// Every content of the element, and of every cell and merged cell of a table.
template <typename Visit>
void forEachContents(const ElData& element, const Visit& visit)
{
    if (const auto* table = element.styleAs<ElTableStyle>()) {
        for (const auto* cells : {&table->cells, &table->combineCells}) {
            for (const auto& cell : *cells)
                visit(*cell->content);
        }
        return;
    }
    visit(*element.content);
}

} // namespace orv::SessionUtils
