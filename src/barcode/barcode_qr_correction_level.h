/*
 * Names the four QR error-correction levels, from weakest to strongest.
 */
#pragma once

namespace orv {

enum class BarcodeQRCorrectionLevel
{
    Low,
    Medium,
    Quartile,
    High
};

} // namespace orv
