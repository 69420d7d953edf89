#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orv {

/// The header of one template tab: the template icon, the set's name on one line and a close icon.
class PageTitle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 160;

    PageTitle(const QString& title, bool selected, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSelected(bool selected);

    /// A thin line at the left edge, between this tab and the item before it.
    void setLeftSeparator(bool shown);

    [[nodiscard]] bool hasLeftSeparator() const { return m_leftSeparator; }

    [[nodiscard]] bool isSelected() const { return m_selected; }

    [[nodiscard]] QString title() const { return m_fullTitle; }

signals:
    void clicked();
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QLabel* m_icon;
    QLabel* m_text;
    QToolButton* m_close;
    QString m_fullTitle;
    bool m_selected;
    bool m_leftSeparator = false;
};

} // namespace orv
