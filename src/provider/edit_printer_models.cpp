/*
 * Shows printer models as a grid of cards beside a column of connection types and lets the user
 * switch each card on or off. The constructor builds the frame once; draw() then rebuilds the
 * cards for the type at m_current and runs again after a type or card is clicked. Clicks write
 * straight into the vector shared through MachineModels, so other holders of that pointer see a
 * change at once, and the save button only closes the dialog.
 */
#include "provider/edit_printer_models.h"

#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {
namespace {

struct ConnectionType
{
    const char* label;
    int value;
};

// m_current is a position in this table, while value is what a model's connect is compared with.
// The two agree here, but draw() goes through value, so the rows can be reordered.
const ConnectionType kTypes[] = {{"蓝牙打印", 0}, {"WIFI打印", 1}, {"4G  打印", 2}};

} // namespace

EditPrinterModels::EditPrinterModels(MachineModels models, QWidget* parent)
    : QWidget(parent)
    , m_models(std::move(models))
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("editPrinterModels"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* left = new QWidget;
    left->setFixedWidth(100);
    auto* types = new QVBoxLayout(left);
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        auto* type = new QPushButton(QString::fromUtf8(kTypes[i].label));
        type->setObjectName(QStringLiteral("printerType%1").arg(kTypes[i].value));
        type->setFlat(true);
        type->setCursor(Qt::PointingHandCursor);
        connect(type, &QPushButton::clicked, this, [this, i] {
            m_current = i;
            draw();
        });
        types->addWidget(type);
        m_types.append(type);
    }
    types->addStretch(1);
    row->addWidget(left);
    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    m_grid->setVerticalSpacing(20);
    rightColumn->addLayout(m_grid);
    rightColumn->addStretch(1);
    row->addWidget(right, 1);
    column->addLayout(row, 1);
    auto* save = VendorWidgets::primaryButton(QStringLiteral("保存"), QStringLiteral("printerModelsSave"));
    connect(save, &QPushButton::clicked, this, [this] {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        closeDialog(this);
    });
    column->addWidget(save, 0, Qt::AlignHCenter);
    draw();
}

void EditPrinterModels::draw()
{
    for (int i = 0; i < m_types.size(); ++i) {
        QFont font = m_types[i]->font();
        font.setPixelSize(i == m_current ? 18 : 16);
        font.setBold(i == m_current);
        m_types[i]->setFont(font);
        m_types[i]->setProperty("current", i == m_current);
    }
    // draw() also runs from a card's own clicked signal, so the old cards are hidden now and
    // deleted later; deleting the sender at once would destroy a button still handling its click.
    // The layout item belongs to the caller after takeAt() and is deleted directly.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const int value = kTypes[m_current].value;
    int position = 0;
    // i counts the whole list and is what a card's click needs, while position counts only the
    // cards shown. With six per row, position 7 lands in row 1, column 1, whatever its i is.
    for (size_t i = 0; i < m_models->size(); ++i) {
        const MachineModel& model = (*m_models)[i];
        if (model.connect != value)
            continue;
        // A model without brand or name still gets a card, with what it has.
        auto* card = new QPushButton(model.brand.value_or(QString()) + QLatin1Char('\n')
                                     + model.name.value_or(QString::number(model.ptId)));
        card->setObjectName(QStringLiteral("printerModel%1").arg(model.ptId));
        card->setCheckable(true);
        card->setChecked(model.selected);
        card->setFixedSize(120, 80);
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(
                QStringLiteral("QPushButton { background: white; color: #333; border: 1px solid #DDD; "
                               "border-radius: 6px; }"
                               "QPushButton:checked { background: #397CE8; color: white; }"));
        // i stays right only while the vector keeps its order and length, which nothing in this
        // class changes.
        connect(card, &QPushButton::clicked, this, [this, i] {
            MachineModel& chosen = (*m_models)[i];
            chosen.selected = !chosen.selected;
            toast(this,
                  (chosen.selected ? QStringLiteral("选中") : QStringLiteral("取消选中"))
                          + chosen.brand.value_or(QString()) + QLatin1Char('-')
                          + chosen.name.value_or(QString()),
                  kToastInfo);
            draw();
        });
        m_grid->addWidget(card, position / 6, position % 6);
        ++position;
    }
}

DialogHandle showEditPrinterDialog(QWidget* context, MachineModels models)
{
    return showPageDialog(context, QStringLiteral("添加打印机"), new EditPrinterModels(std::move(models)));
}

} // namespace orv
