#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orv {

/// A titled section that folds open and shut. It keeps no state of its own: pressing the arrow reports
/// the opposite of `expanded` through `expandedChanged`, and the owner calls `setExpanded`. A click on the
/// title does the same as one on the arrow.
class CustomHiddenWidget : public QWidget
{
    Q_OBJECT
public:
    CustomHiddenWidget(const QString& title, QWidget* child, bool expanded, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setExpanded(bool expanded);

    [[nodiscard]] bool isExpanded() const { return m_expanded; }

    [[nodiscard]] QLabel* titleLabel() const { return m_title; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_title;
    QToolButton* m_arrow;
    QWidget* m_child;
    bool m_expanded;
};

} // namespace orv
