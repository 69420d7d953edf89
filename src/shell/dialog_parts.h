#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

/// The pieces the program's dialogs share.
namespace orv::DialogParts {

/// A title bar in the primary colour: the title at the left, a close icon at the right. Object names are
/// `prefix` + "Title" and `prefix` + "Close".
[[nodiscard]] QWidget*
titleBar(const QString& title, int height, const QString& prefix, std::function<void()> onClose);

/// A white dialog panel named `objectName` with a column layout without margins or spacing.
[[nodiscard]] QWidget* panel(const QString& objectName, int cornerRadius, QVBoxLayout** column);

/// A dialog button: the preferred one in the primary colour with white text, the other plain.
[[nodiscard]] QPushButton* button(const QString& text, bool preferred, const QString& objectName);

} // namespace orv::DialogParts
