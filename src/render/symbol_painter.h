#pragma once

#include "barcode/barcode_operations.h"

#include <QByteArray>
#include <QFont>
#include <QSizeF>

#include <memory>

class QPainter;

namespace orv {

class Barcode;

/// Draws one symbol's operations in a box: dark bars as filled rectangles without antialiasing, captions
/// in the caption font, and the error mark when asked. A content refused by its checks is drawn as the
/// "0000" placeholder: Code 128 for a linear symbology, QR for a matrix one.
struct SymbolPainter
{
    std::shared_ptr<const Barcode> symbol;
    QByteArray data;
    /// Caption position, paddings, module width and alignment; width and height come from the box.
    BarcodeDrawArgs args;
    QFont captionFont;
    /// The content failed its checks.
    bool error = false;
    /// The view stands on the editing canvas: a refused content also shows the error mark.
    bool isEditPage = false;

    /// Paints in the box (0, 0)–`size`. An encoder failure leaves the box without a symbol and returns false.
    bool paint(QPainter& painter, const QSizeF& size) const;

    /// The error mark: a red disc with a white cross in the middle of the box.
    static void paintError(QPainter& painter, const QSizeF& size);
};

} // namespace orv
