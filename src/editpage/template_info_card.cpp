/*
 * Draws a small card of four text lines over an SVG background. The constructor stacks the labels
 * empty, and `showSet` fills them from a set, looking the captions up again each time so that they
 * follow the current language.
 */
#include "editpage/template_info_card.h"

#include "editpage/text_icon.h"
#include "model/template_set.h"
#include "shell/translations.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace orv {

TemplateInfoCard::TemplateInfoCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("templateInfoCard"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(2);
    const auto line = [this, column](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        // Plain text shows a name that contains markup as it was typed.
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
        return label;
    };
    m_title = line("infoTitle");
    m_title->setStyleSheet(QStringLiteral("color: #397CE8"));
    m_size = line("infoSize");
    m_name = line("infoName");
    m_columns = line("infoColumns");
}

void TemplateInfoCard::showSet(const TemplateSet& set, const QString& sizeText)
{
    m_title->setText(orv::tr("templateMsg"));
    m_size->setText(orv::tr("labelSize") + QStringLiteral(": ") + sizeText);
    const QString name = orv::tr("templateName") + QStringLiteral(": ") + set.name;
    // The layout's margins take 14 pixels on each side, which leaves 172 of the 200 for the name.
    const int room = kWidth - 28;
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, room));
    // A set without pages counts as one column; otherwise the first page answers for the set.
    const int columns = set.templates.empty() ? 1 : set.templates.front().colNum;
    m_columns->setText(orv::tr("columnNum") + QStringLiteral(": ") + QString::number(columns));
}

void TemplateInfoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QSvgRenderer(editIconPath(QStringLiteral("ic_shadow_bg"))).render(&painter, QRectF(rect()));
}

} // namespace orv
