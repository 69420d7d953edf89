/*
 * Shows a template set's name and size as centred text, refilled from the stored set by
 * retranslate().
 */
#include "shell/template_page_placeholder.h"

#include "shell/translations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orv {

TemplatePagePlaceholder::TemplatePagePlaceholder(TemplateSet set, QWidget* parent)
    : JState(parent)
    , m_set(std::move(set))
    , m_label(new QLabel)
{
    setObjectName(QStringLiteral("templatePage"));
    // Reads the id from the member, since the parameter has already been moved from.
    setProperty("templateSetId", m_set.id);
    auto* column = new QVBoxLayout(this);
    m_label->setObjectName(QStringLiteral("templatePageTitle"));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);
    retranslate();
}

void TemplatePagePlaceholder::retranslate()
{
    // A set named "Label" of 50 by 30 gives "Label" above "50 × 30 mm".
    m_label->setText(QStringLiteral("%1\n%2 × %3 mm")
                             .arg(m_set.name)
                             .arg(m_set.getWidthInMM())
                             .arg(m_set.getHeightInMM()));
    setWindowTitle(orv::tr("template"));
}

} // namespace orv
