/*
 * A centred column holds the program's name above one button, whose click is announced on the
 * default event bus rather than handled by the page.
 */
#include "shell/home_page_placeholder.h"

#include "base/event_bus.h"
#include "shell/app_events.h"
#include "shell/translations.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

HomePagePlaceholder::HomePagePlaceholder(QWidget* parent)
    : JState(parent)
    , m_title(new QLabel)
    , m_newTemplate(new QPushButton)
{
    setObjectName(QStringLiteral("homePage"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("homeTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPixelSize(28);
    m_title->setFont(font);
    // Both widgets are created without a parent; adding them to the column makes this page their
    // owner.
    column->addWidget(m_title);
    m_newTemplate->setObjectName(QStringLiteral("homeNewTemplate"));
    m_newTemplate->setMinimumSize(200, 44);
    connect(m_newTemplate, &QPushButton::clicked, this, [] {
        EventBusExt::getDefault().fire(KeyboardMainEvent{{}, TemplateState::NewTemplate});
    });
    column->addWidget(m_newTemplate, 0, Qt::AlignCenter);
    // The base constructor only connects the language signal, so the first texts have to be set
    // here.
    retranslate();
}

void HomePagePlaceholder::retranslate()
{
    m_title->setText(orv::tr("appName"));
    m_newTemplate->setText(orv::tr("buttonTemplateNew"));
}

} // namespace orv
