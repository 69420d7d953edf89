/*
 * Implements a combo box whose rows carry a value in the user role, along with helpers that turn
 * code types and value pairs into rows. Selection goes by value: setItems and setValue look up the
 * row that holds it and clear the selection when there is none. Both block the box's signals while
 * they work, and the caller's handler hangs on a signal that only a user's choice sends.
 */
#include "shell/drop_down_button.h"

#include "model/el_barcode_style.h"
#include "model/el_qr_code_style.h"
#include "shell/global_config.h"

#include <QAbstractItemView>
#include <QStandardItemModel>

namespace orv {
namespace {

// Used to work out how many rows fit the window; it does not set the height of the rows.
constexpr int kItemHeight = 34;

QList<DropDownItem> codeTypeItems(const QList<BarCodeType>& types)
{
    QList<DropDownItem> items;
    for (const BarCodeType& type : types) {
        items.append(DropDownItem{
                type.codeName, type.codeType, QIcon(QStringLiteral(":/images/") + type.codeImage), true});
    }
    return items;
}

} // namespace

DropDownButton::DropDownButton(int menuWidth,
                               const QList<DropDownItem>& items,
                               std::function<void(const QVariant&)> onChanged,
                               const QVariant& value,
                               QWidget* parent)
    : QComboBox(parent)
    , m_menuWidth(menuWidth)
{
    setObjectName(QStringLiteral("dropDown"));
    // With a style sheet the list draws its rows with the sheet's background; without its own selection
    // colours the current row is drawn white on white.
    setStyleSheet(QStringLiteral("QComboBox { %1 padding: 2px 8px; color: #1A1A1A;"
                                 " selection-background-color: #E8F0FD; selection-color: #1A1A1A; }"
                                 "QComboBox QAbstractItemView { background: white; color: #1A1A1A;"
                                 " selection-background-color: #E8F0FD; selection-color: #1A1A1A; }")
                          .arg(QLatin1String(kWhiteRoundedBorderStyle)));
    // setItems casts the model to this type without a check, so this must come before the first
    // setItems call and the model must not be exchanged for another kind.
    setModel(new QStandardItemModel(this));
    setItems(items);
    setValue(value);
    // Qt sends `activated` for a choice by the user, even of the entry already shown, and not for
    // index changes made in code.
    connect(this, &QComboBox::activated, this, [this, onChanged = std::move(onChanged)](int index) {
        if (onChanged)
            onChanged(itemData(index, Qt::UserRole));
    });
}

void DropDownButton::setItems(const QList<DropDownItem>& items)
{
    // Clearing and refilling moves the current index several times; listeners should not see those
    // steps.
    const QSignalBlocker blocker(this);
    // The value has to be read before the model is cleared, since it lives in the rows.
    const QVariant shown = currentIndex() >= 0 ? itemData(currentIndex(), Qt::UserRole) : QVariant();
    auto* model = static_cast<QStandardItemModel*>(this->model());
    model->clear();
    for (const DropDownItem& item : items) {
        auto* row = new QStandardItem(item.icon, item.text);
        row->setData(item.value, Qt::UserRole);
        if (!item.enabled) {
            // Without these flags the row is shown but can be neither picked nor highlighted.
            row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            row->setBackground(QColor(0xEE, 0xEE, 0xEE));
        }
        model->appendRow(row);
    }
    // Qt selects the first row added to an empty box by itself, so the index is set even when
    // nothing was shown. If 2 was shown, entries 1, 2, 3 give index 1, while entries 5, 6 give −1
    // and an empty box.
    setCurrentIndex(shown.isValid() ? findData(shown, Qt::UserRole) : -1);
}

// A value that no entry holds clears the selection, because findData then returns −1.
void DropDownButton::setValue(const QVariant& value)
{
    const int index = findData(value, Qt::UserRole);
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void DropDownButton::showPopup()
{
    view()->setMinimumWidth(m_menuWidth);
    // Worked out at each opening, so it follows the window's size: a height of 700 allows 20 rows.
    // Below 34 the division gives 0, which is raised to 1.
    setMaxVisibleItems(std::max(1, GlobalConfig::windowSize().height() / kItemHeight));
    QComboBox::showPopup();
}

QList<DropDownItem> getQRCodeTypeItems()
{
    return codeTypeItems(ElQRCodeStyle::barCodeTypes());
}

QList<DropDownItem> getBarCodeTypeItems()
{
    return codeTypeItems(ElBarcodeStyle::barcodeTypes());
}

QList<DropDownItem> getValuePairItems(const QList<std::pair<QString, int>>& pairs)
{
    QList<DropDownItem> items;
    for (const auto& [text, value] : pairs)
        items.append(DropDownItem{text, value, {}, true});
    return items;
}

} // namespace orv
