#pragma once

#include "editpage/hover_button.h"

#include <QColor>

#include <functional>

namespace orv {

/// An icon button with a tooltip, a hover highlight and an enabled or disabled look. The disabled look
/// drops the tooltip, the highlight and the hand cursor but still reacts to a click: its users make the
/// action do nothing in that state.
class TooltipImage : public HoverButton
{
    Q_OBJECT

public:
    TooltipImage(const QString& imageName,
                 const QString& macMessage,
                 const QString& message,
                 std::function<void()> onTap,
                 QWidget* parent = nullptr,
                 QSize size = {24, 24},
                 const QColor& colour = Qt::transparent);

    [[nodiscard]] QString imageName() const { return m_imageName; }

    void setImageName(const QString& name);

    [[nodiscard]] bool enable() const { return m_enable; }

    void setEnable(bool enable);

    void setMessages(const QString& macMessage, const QString& message);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    QString m_imageName;
    QString m_macMessage;
    QString m_message;
    QSize m_size;
    QColor m_colour;
    bool m_enable = true;
};

} // namespace orv
