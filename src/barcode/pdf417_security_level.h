#pragma once

namespace orv {

/// The index is the level number L; a symbol gets 2^(L + 1) check codewords.
enum class Pdf417SecurityLevel
{
    Level0,
    Level1,
    Level2,
    Level3,
    Level4,
    Level5,
    Level6,
    Level7,
    Level8
};

} // namespace orv
