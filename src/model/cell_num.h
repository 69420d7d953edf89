#pragma once

#include "base/json_read.h"
#include "base/result.h"

#include <optional>

namespace orv {

/// One column width or row height of a table, in dots.
struct CellNum
{
    std::optional<double> num;

    [[nodiscard]] static Result<CellNum> fromJson(const JsonRead::Json& json);
    [[nodiscard]] JsonRead::Json toJson() const;

    friend bool operator==(const CellNum&, const CellNum&) = default;
};

} // namespace orv
