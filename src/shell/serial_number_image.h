#pragma once

#include <QWidget>

namespace orv {

/// A picture of the program's images at a given size with, when `count` > 0, a red round badge showing the
/// count on its top right corner (the unread replies of the feedback buttons).
class SerialNumberImage : public QWidget
{
    Q_OBJECT
public:
    SerialNumberImage(
            const QString& imageName, int count, int width, int height = -1, QWidget* parent = nullptr);

    void setCount(int count);

    [[nodiscard]] int count() const { return m_count; }

    [[nodiscard]] bool badgeShown() const { return m_count > 0; }

    /// False when the program has no picture of that name.
    [[nodiscard]] bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    int m_count;
};

} // namespace orv
