#pragma once

#include "model/bar_code_type.h"

#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <functional>
#include <utility>

namespace orv {

/// One entry of a drop-down: what it shows and the value it stands for. A disabled entry cannot be chosen
/// (the font pickers' group headers).
struct DropDownItem
{
    QString text;
    QVariant value;
    QIcon icon;
    bool enabled = true;
};

/// A drop-down without underline whose opened menu has its own width and is at most as tall as the main
/// window; choosing an entry calls the handler with its value.
class DropDownButton : public QComboBox
{
    Q_OBJECT
public:
    DropDownButton(int menuWidth,
                   const QList<DropDownItem>& items,
                   std::function<void(const QVariant&)> onChanged,
                   const QVariant& value,
                   QWidget* parent = nullptr);

    /// Replaces the entries; the value shown is kept when the new entries hold it.
    void setItems(const QList<DropDownItem>& items);

    /// Selects the entry of `value` without calling the handler.
    void setValue(const QVariant& value);

    void showPopup() override;

private:
    int m_menuWidth;
};

/// The entries of the 2D code types and of the linear barcode types, in the pickers' order.
[[nodiscard]] QList<DropDownItem> getQRCodeTypeItems();
[[nodiscard]] QList<DropDownItem> getBarCodeTypeItems();

/// One entry per (text, value) pair, in order.
[[nodiscard]] QList<DropDownItem> getValuePairItems(const QList<std::pair<QString, int>>& pairs);

/// The shared face of drop-downs and input boxes: white, a thin light grey border, slightly rounded.
inline constexpr auto kWhiteRoundedBorderStyle =
        "background: white; border: 1px solid #DDDDDD; border-radius: 4px;";

} // namespace orv
