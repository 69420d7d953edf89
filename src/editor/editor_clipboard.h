#pragma once

#include "model/el_data.h"

#include <vector>

namespace orv {

/// The in-program clipboard shared by every editing tab for the life of the process: independent copies
/// of the elements copied last, and the set they were copied from.
struct EditorClipboard
{
    std::vector<ElDataPtr> elements;
    qint64 sourceSetId = 0;

    [[nodiscard]] static EditorClipboard& instance();
};

} // namespace orv
