#pragma once

#include "model/custom_data.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace orv {

class CustomContentHost;

/// One row of the parts list of the text content panel: the part's kind and text (a part bound to a
/// spreadsheet: the spreadsheet icon and its column), and while the pointer is over it the delete, edit
/// (quotes only), up and down tools. A click elsewhere on the row chooses it.
class ElCustomListButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 25;
    static constexpr int kIconSize = 15;
    static constexpr int kToolGap = 5;
    static constexpr int kLabelLimit = 15;
    static constexpr int kLabelKept = 13;
    static constexpr QRgb kSelectedColor = 0x1F000000;
    static constexpr QRgb kHoverColor = 0xFFF0F0F0;
    static constexpr QRgb kLabelColor = 0xFF999999;

    /// `host`, when given, supplies a quote's text; without it a quote shows its current text.
    ElCustomListButton(const CustomData& part,
                       bool selected,
                       int index,
                       const CustomContentHost* host = nullptr,
                       QWidget* parent = nullptr);

    /// The row's text for a part's shown text: at most 15 characters, else 13 and "...".
    [[nodiscard]] static QString labelFor(const QString& text);

    /// Shows a part again, after the element's contents changed. A quote's text is stored in the part.
    void setPart(const CustomData& part);

    /// Shows the part as the spreadsheet column it is bound to (none: as its own text).
    void setColumn(const QString& column);

    [[nodiscard]] const CustomData& part() const { return m_part; }

    [[nodiscard]] int index() const { return m_index; }

    [[nodiscard]] bool isSelected() const { return m_selected; }

    [[nodiscard]] bool isMouseOver() const { return m_mouseOver; }

    [[nodiscard]] QString label() const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void chosen(int index);
    void deleteRequested(int index);
    void editRequested(int index);
    void moveUpRequested(int index);
    void moveDownRequested(int index);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setMouseOver(bool over);

    CustomData m_part;
    QString m_column;
    bool m_selected;
    int m_index;
    const CustomContentHost* m_host;
    bool m_mouseOver = false;
    QLabel* m_icon;
    QLabel* m_label;
    QToolButton* m_delete;
    QToolButton* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace orv
