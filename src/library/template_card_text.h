#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace orv {

struct TemplateSet;

/// The texts a template card shows under its picture.
namespace TemplateCardText {

/// "0" without a count, the count below 1000, else thousands with one decimal and "k" ("1.2k").
[[nodiscard]] QString printCount(std::optional<qint64> count);

/// The translated printed line ("Printed: 1.2k").
[[nodiscard]] QString printedLine(std::optional<qint64> count);

/// Whole millimetres of a size in dots: "50x30mm".
[[nodiscard]] QString sizeText(int widthDots, int heightDots);

/// The translated column count ("Columns 2") for more than one column, else empty.
[[nodiscard]] QString columnText(std::optional<int> columns);

/// A one-line text of a card that lets the pointer through to the card.
[[nodiscard]] QLabel*
label(const QString& objectName, const QString& text, int pixelSize, const QColor& color);

/// The same text for a name: one line that ends in "…" where the card is too narrow, while `text()` stays
/// whole.
[[nodiscard]] QLabel*
elidedLabel(const QString& objectName, const QString& text, int pixelSize, const QColor& color);

/// The soft shadow a card gains under the pointer, or none.
void setHoverShadow(QWidget* card, bool hovered, const QColor& color = QColor(0, 0, 0, 50));

} // namespace TemplateCardText
} // namespace orv
