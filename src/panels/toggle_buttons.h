#pragma once

#include "panels/value_pair.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace orv {

/// A row of equal buttons in one rounded frame; a selected button is filled with the accent colour.
/// Buttons are named "<row name>_<index>" once the row has its name.
class MToggleButtons : public QWidget
{
    Q_OBJECT

public:
    MToggleButtons(int count, QWidget* parent = nullptr);

    void setSelected(const std::vector<bool>& selected);
    void setIcons(const std::vector<QString>& icons);

    [[nodiscard]] QToolButton* button(int index) const
    {
        return m_buttons.at(static_cast<std::size_t>(index));
    }

    [[nodiscard]] int count() const { return static_cast<int>(m_buttons.size()); }

signals:
    void pressed(int index);

private:
    std::vector<QToolButton*> m_buttons;
};

/// Icon buttons of which one is shown chosen. A negative index given keeps the entry shown before; pressing
/// another entry chooses it and reports it, pressing the chosen one does nothing.
class ImageSingleItemSelector : public MToggleButtons
{
    Q_OBJECT

public:
    ImageSingleItemSelector(std::vector<ValuePair<int>> items,
                            std::vector<ValuePair<int>> selectedItems,
                            QWidget* parent = nullptr);

    void setIndex(int index);

    [[nodiscard]] int shownIndex() const { return m_shown; }

signals:
    void changed(int index, int value);

private:
    void showChoice();

    std::vector<ValuePair<int>> m_items;
    std::vector<ValuePair<int>> m_selectedItems;
    int m_shown = 0;
};

/// Icon buttons without a state of their own: the owner gives the chosen entry and, while `extraSelected`
/// is on, a second entry shown chosen as well. Every press is reported, also on the chosen entry.
class ImageSingleItemSelector2 : public MToggleButtons
{
    Q_OBJECT

public:
    ImageSingleItemSelector2(std::vector<ValuePair<int>> items,
                             std::vector<ValuePair<int>> selectedItems,
                             QWidget* parent = nullptr);

    /// Shows `index` (0 when negative) chosen, and `extraIndex` too while `extraSelected`.
    void setState(int index, bool extraSelected, int extraIndex);

signals:
    void changed(int index, int value);

private:
    std::vector<ValuePair<int>> m_items;
    std::vector<ValuePair<int>> m_selectedItems;
};

} // namespace orv
