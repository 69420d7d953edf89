/*
 * Builds the dialog body for choosing one link and closes with the chosen text. The state lives in
 * m_selected: select() writes it and redraws the cards and the field to match, and the finish
 * button reads it to decide between a card's address and the typed text. The constructor creates
 * the cards first and calls select() last, since select() walks them. Pressing the mouse in the
 * field drops the chosen card through the event filter.
 */
#include "provider/add_link_dialog.h"

#include "shell/modal_layer.h"
#include "shell/translations.h"
#include "provider/vendor_widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

// A link's position here is also its card's index, the number in the card's object name and the
// value kept in m_selected, so the cards must be built in this order. The list is built on the
// first call and lives until the program ends, which keeps the returned reference valid.
const std::vector<InternalLink>& internalLinks()
{
    static const std::vector<InternalLink> links{
            {"label://app/Course", "tutorial"},
            {"label://app/Feedback", "mineInfoSuggestion"},
            {"label://app/bleApDevice", "bleAp.WiFiConfigurationNetwork"},
            {"label://template/pdfLoad", "home.pdfPrint"},
            {"label://template/templatePic", "home.imagePrint"},
            {"label://app/qrScan", "home.scanFind"},
            {"label:///template/create", "fragmentTemplateNew"},
            {"label://app/mall", "mineInfoShop"},
    };
    return links;
}

AddLinkDialog::AddLinkDialog(const NavImageEntity& entry, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit)
{
    setObjectName(QStringLiteral("addLinkDialog"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(VendorWidgets::heading(orv::tr("vendor.outerLink"), 14));
    auto* fieldRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/images/ic_banner_link.png")));
    fieldRow->addWidget(icon);
    m_field->setObjectName(QStringLiteral("addLinkField"));
    m_field->setPlaceholderText(orv::tr("vendor.hintLink"));
    m_field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText);
    // The dialog sees the field's events before the field does, which is how a mouse press there
    // can clear the chosen card.
    m_field->installEventFilter(this);
    fieldRow->addWidget(m_field, 1);
    column->addLayout(fieldRow);
    column->addWidget(VendorWidgets::heading(orv::tr("vendor.interiorLink"), 14));
    auto* grid = new QGridLayout;
    const auto& links = internalLinks();
    for (int i = 0; i < int(links.size()); ++i) {
        auto* card = new QPushButton(orv::tr(links[size_t(i)].titleKey));
        card->setObjectName(QStringLiteral("addLinkInternal%1").arg(i));
        card->setCheckable(true);
        card->setFixedSize(132, 60);
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("QPushButton { background: #F3F4F5; color: #333; border: none; "
                                           "border-radius: 4px; }"
                                           "QPushButton:checked { background: #397CE8; color: white; }"));
        // A checkable button flips itself before it emits clicked. Clicking the chosen card would
        // therefore uncheck it, but select() sets the state of all cards again and it stays
        // checked.
        connect(card, &QPushButton::clicked, this, [this, i] { select(i); });
        // Four cards to a row: index 5 goes to row 1, column 1.
        grid->addWidget(card, i / 4, i % 4);
        m_cards.append(card);
    }
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* cancel = VendorWidgets::outlinedButton(orv::tr("cancel"), QStringLiteral("addLinkCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialog(this); });
    auto* finish = VendorWidgets::primaryButton(orv::tr("pdf.finish"), QStringLiteral("addLinkFinish"));
    connect(finish, &QPushButton::clicked, this, [this] {
        // A chosen card wins over the field, whose text may still be there, greyed. With no card
        // chosen, an empty field closes the dialog with an empty string, which differs from
        // cancelling.
        const QString link = m_selected ? QString::fromLatin1(internalLinks()[size_t(*m_selected)].address)
                                        : m_field->text();
        closeDialog(this, link);
    });
    buttons->addWidget(cancel);
    buttons->addWidget(finish);
    column->addLayout(buttons);

    std::optional<int> start;
    if (entry.link) {
        for (int i = 0; i < int(links.size()); ++i) {
            if (*entry.link == QLatin1String(links[size_t(i)].address))
                start = i;
        }
        // Only a link that equals none of the internal addresses, compared exactly and with case,
        // is shown as typed text.
        if (!start)
            m_field->setText(*entry.link);
    }
    select(start);
}

DialogHandle AddLinkDialog::show(QWidget* context, const NavImageEntity& entry)
{
    AlertOptions options;
    options.showBottomButtons = false;
    options.childPadding = QMargins(20, 20, 20, 20);
    return showAlertDialog(context, orv::tr("vendor.addLink"), new AddLinkDialog(entry), options);
}

bool AddLinkDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The press is noted but not consumed, so the field still takes the focus and places its
    // cursor.
    if (watched == m_field && event->type() == QEvent::MouseButtonPress)
        select(std::nullopt);
    return QWidget::eventFilter(watched, event);
}

void AddLinkDialog::select(std::optional<int> index)
{
    m_selected = index;
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setChecked(index == i);
    // The typed address is greyed while an internal link is chosen.
    m_field->setStyleSheet(index ? QStringLiteral("color: #BBB;") : QString());
}

} // namespace orv
