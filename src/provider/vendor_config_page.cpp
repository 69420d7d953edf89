/*
 * Builds the bar once and swaps the page below it between the App side and the desktop side of one
 * vendor. The constructor settles whether the user may work here and lays out the bar;
 * onFirstInit() then takes the vendor from the route arguments and calls showSide(), which the
 * switch button calls again after it flips m_appSide. A refused user gets neither side: the button
 * is hidden and onFirstInit() returns early.
 */
#include "provider/vendor_config_page.h"

#include "shell/common_app_bar.h"
#include "shell/router.h"
#include "provider/vendor_app_config_page.h"
#include "provider/vendor_p_config_page.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

VendorConfigPage::VendorConfigPage(QWidget* parent)
    : JState(parent)
    , m_allowed(VendorWidgets::isAdministrator())
{
    setObjectName(QStringLiteral("vendorConfigPage"));
    setStyleSheet(QStringLiteral("#vendorConfigPage { background: #F5F5F5; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setFixedHeight(50);
    bar->setStyleSheet(QStringLiteral("background: white;"));
    auto* row = new QHBoxLayout(bar);
    row->addWidget(createCommonBackButton());
    m_title = VendorWidgets::heading(QString(), 16);
    m_title->setObjectName(QStringLiteral("vendorConfigTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    row->addWidget(m_title, 1);
    m_switch = new QPushButton;
    m_switch->setObjectName(QStringLiteral("vendorConfigSwitch"));
    m_switch->setFlat(true);
    m_switch->setCursor(Qt::PointingHandCursor);
    m_switch->setStyleSheet(QStringLiteral("color: #397CE8;"));
    connect(m_switch, &QPushButton::clicked, this, [this] {
        m_appSide = !m_appSide;
        showSide();
    });
    row->addWidget(m_switch);
    column->addWidget(bar);
    m_body = new QVBoxLayout;
    column->addLayout(m_body, 1);
    if (!m_allowed) {
        m_switch->hide();
        m_body->addWidget(VendorWidgets::refusal());
    }
}

void VendorConfigPage::onFirstInit()
{
    if (!m_allowed)
        return;
    // Without a vendor in the arguments m_vendor keeps its defaults, and the side is built from
    // those.
    if (std::optional<VendorModel> vendor = VendorPages::vendorOf(Router::arguments(this)))
        m_vendor = std::move(*vendor);
    showSide();
}

void VendorConfigPage::showSide()
{
    const QString side = m_appSide ? QStringLiteral("APP") : QStringLiteral("PC");
    // A vendor named X on the App side gives the title 【X】编辑APP端配置 and the button 切PC端: the button
    // names the side it leads to.
    m_title->setText(QStringLiteral("【") + m_vendor.name + QStringLiteral("】编辑") + side
                     + QStringLiteral("端配置"));
    m_switch->setText(QStringLiteral("切") + (m_appSide ? QStringLiteral("PC") : QStringLiteral("APP"))
                      + QStringLiteral("端"));
    // Unsaved edits of the side left are dropped; the new side loads its record again.
    if (m_page) {
        // deleteLater() waits for the event loop, so the old side is hidden at once and does not
        // show beside the new one.
        m_page->hide();
        m_page->deleteLater();
    }
    if (m_appSide)
        m_page = new VendorAppConfigPage(m_vendor);
    else
        m_page = new VendorPConfigPage(m_vendor);
    m_body->addWidget(m_page);
}

void VendorConfigPage::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    JState::mousePressEvent(event);
}

} // namespace orv
