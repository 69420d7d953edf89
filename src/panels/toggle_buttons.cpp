/*
 * Builds rows of checkable buttons whose look is set by code rather than by the click itself. The
 * base row undoes the toggle of a click and emits pressed; the two selectors turn that into
 * changed with the entry's value. ImageSingleItemSelector keeps the chosen index and redraws
 * itself, while ImageSingleItemSelector2 waits for its owner to call setState. Both draw through
 * showFaces, which sets the checked flags and the icons together.
 */
#include "panels/toggle_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace orv {

MToggleButtons::MToggleButtons(int count, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    setMinimumHeight(28);
    for (int i = 0; i < count; ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(QStringLiteral("QToolButton{background:white;border:none;}"
                                             "QToolButton:checked{background:#fb4b42;color:white;}"));
        row->addWidget(button, 1);
        // A checkable button has already toggled when clicked arrives. Toggling back has to come
        // before the emit, or it would undo the selection a receiver sets in response.
        connect(button, &QToolButton::clicked, this, [this, i, button] {
            // The owner decides what is selected; the press alone changes nothing shown.
            button->setChecked(!button->isChecked());
            emit pressed(i);
        });
        m_buttons.push_back(button);
    }
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
    });
    setStyleSheet(QStringLiteral("MToggleButtons{border:1px solid #d9d9d9;border-radius:5px;}"));
}

// Entries missing from a shorter vector count as not selected. setChecked does not emit clicked,
// so this never reports a press.
void MToggleButtons::setSelected(const std::vector<bool>& selected)
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i < selected.size() && selected[i]);
}

// Unlike setSelected, a shorter vector leaves the remaining buttons as they are.
void MToggleButtons::setIcons(const std::vector<QString>& icons)
{
    for (std::size_t i = 0; i < m_buttons.size() && i < icons.size(); ++i)
        m_buttons[i]->setIcon(QIcon(icons[i]));
}

ImageSingleItemSelector::ImageSingleItemSelector(std::vector<ValuePair<int>> items,
                                                 std::vector<ValuePair<int>> selectedItems,
                                                 QWidget* parent)
    : MToggleButtons(static_cast<int>(items.size()), parent)
    , m_items(std::move(items))
    , m_selectedItems(std::move(selectedItems))
{
    connect(this, &MToggleButtons::pressed, this, [this](int index) {
        if (index == m_shown)
            return;
        // The new index is stored and drawn before changed is emitted, so a receiver calling
        // shownIndex gets the new entry.
        m_shown = index;
        showChoice();
        emit changed(index, m_items[static_cast<std::size_t>(index)].value);
    });
    showChoice();
}

// An index outside the row, negative or too large, keeps the previous choice. No changed signal is
// emitted from here.
void ImageSingleItemSelector::setIndex(int index)
{
    if (index >= 0 && index < count())
        m_shown = index;
    showChoice();
}

namespace {

/// Chosen entries show their highlighted face.
void showFaces(MToggleButtons& row,
               const std::vector<ValuePair<int>>& items,
               const std::vector<ValuePair<int>>& selectedItems,
               const std::vector<bool>& flags)
{
    std::vector<QString> icons;
    for (std::size_t i = 0; i < items.size(); ++i)
        icons.push_back(flags[i] && i < selectedItems.size() ? selectedItems[i].label : items[i].label);
    row.setSelected(flags);
    row.setIcons(icons);
}

} // namespace

void ImageSingleItemSelector::showChoice()
{
    std::vector<bool> flags(m_items.size(), false);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        flags[i] = static_cast<int>(i) == m_shown;
    showFaces(*this, m_items, m_selectedItems, flags);
}

ImageSingleItemSelector2::ImageSingleItemSelector2(std::vector<ValuePair<int>> items,
                                                   std::vector<ValuePair<int>> selectedItems,
                                                   QWidget* parent)
    : MToggleButtons(static_cast<int>(items.size()), parent)
    , m_items(std::move(items))
    , m_selectedItems(std::move(selectedItems))
{
    connect(this, &MToggleButtons::pressed, this, [this](int index) {
        emit changed(index, m_items[static_cast<std::size_t>(index)].value);
    });
    setState(0, false, -1);
}

void ImageSingleItemSelector2::setState(int index, bool extraSelected, int extraIndex)
{
    // With four items, setState(-1, true, 2) shows entries 0 and 2 chosen. An index past the end
    // matches no entry.
    const int shown = index >= 0 ? index : 0;
    std::vector<bool> flags(m_items.size(), false);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int at = static_cast<int>(i);
        flags[i] = at == shown || (extraSelected && at == extraIndex);
    }
    showFaces(*this, m_items, m_selectedItems, flags);
}

} // namespace orv
