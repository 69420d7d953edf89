/*
 * Builds the styled pieces that dialogs are put together from: a title bar, an empty panel and a
 * button. Each function returns a widget without a parent, so the caller must place it in a layout
 * or give it an owner. Colours are written into each widget's own style sheet when it is made, so
 * a later change of theme colours would not reach existing widgets.
 */
#include "shell/dialog_parts.h"

#include "shell/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::DialogParts {

QWidget* titleBar(const QString& title, int height, const QString& prefix, std::function<void()> onClose)
{
    auto* bar = new QWidget;
    bar->setObjectName(prefix + QStringLiteral("TitleBar"));
    bar->setFixedHeight(height);
    // Makes the plain widget paint the background its style sheet names.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The sheet has no selector, so it also applies to the children; that is how the title label
    // gets its white text.
    bar->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(AppTheme::kPrimary.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    auto* label = new QLabel(title);
    label->setObjectName(prefix + QStringLiteral("Title"));
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    row->addWidget(label, 1);
    auto* close = new QToolButton;
    close->setObjectName(prefix + QStringLiteral("Close"));
    close->setText(QStringLiteral("×"));
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoRaise(true);
    // Clicking the close button leaves the keyboard focus where it was.
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 22px; border: none; }"));
    // An empty function leaves the button without effect.
    QObject::connect(close, &QToolButton::clicked, bar, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    row->addWidget(close);
    return bar;
}

// The layout is handed back through `column`, which must not be null, and belongs to the returned
// widget.
QWidget* panel(const QString& objectName, int cornerRadius, QVBoxLayout** column)
{
    auto* body = new QWidget;
    body->setObjectName(objectName);
    body->setAttribute(Qt::WA_StyledBackground, true);
    // The name selector keeps the white background and rounded corners off the children. For
    // "commonDialog" and 6 the sheet reads "#commonDialog { background: white; border-radius: 6px;
    // }", so the name must be usable as a style sheet identifier.
    body->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: %2px; }")
                                .arg(objectName)
                                .arg(cornerRadius));
    *column = new QVBoxLayout(body);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(0);
    return body;
}

QPushButton* button(const QString& text, bool preferred, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // The property only records the choice; the colours below come from the argument, so changing
    // the property later does not restyle the button.
    button->setProperty("preferred", preferred);
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    const QColor background = preferred ? AppTheme::kPrimary : AppTheme::kPlainButton;
    const QColor foreground = preferred ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33);
    button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; font-size: 16px; }")
                    .arg(background.name(), foreground.name()));
    return button;
}

} // namespace orv::DialogParts
