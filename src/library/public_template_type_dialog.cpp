#include "library/public_template_type_dialog.h"

#include "shell/app_theme.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

namespace orv {
namespace {

/// The white triangle of the chosen group.
QIcon triangleMark()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(10, 6);
    path.lineTo(3, 11);
    path.closeSubpath();
    painter.fillPath(path, Qt::white);
    return QIcon(pixmap);
}

/// The round mark of a type: filled for the chosen one.
QIcon typeMark(bool selected)
{
    const QString image = selected ? QStringLiteral(":/images/ic_select_type.png")
                                   : QStringLiteral(":/images/ic_unSelect_type.png");
    QPixmap picture(image);
    if (!picture.isNull())
        return QIcon(picture);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? AppTheme::kPrimary : QColor(0xBB, 0xBB, 0xBB), 1.5));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::kPrimary);
        painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    }
    return QIcon(pixmap);
}

QListWidget* column(const QString& objectName, const QString& style)
{
    auto* list = new QListWidget;
    list->setObjectName(objectName);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setCursor(Qt::PointingHandCursor);
    list->setStyleSheet(style);
    return list;
}

} // namespace

PublicTemplateTypeDialog::PublicTemplateTypeDialog(std::vector<ListGroupEntity> groups,
                                                   OnSelected onSelected,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_groups(std::move(groups))
    , m_onSelected(std::move(onSelected))
    , m_groupList(column(QStringLiteral("categoryGroups"),
                         QStringLiteral("QListWidget { border: 1px solid #E5E5E5; background: white; }"
                                        "QListWidget::item { border-bottom: 1px solid #E5E5E5; "
                                        "padding-left: 8px; color: #333; }"
                                        "QListWidget::item:selected { background: %1; color: white; }")
                                 .arg(AppTheme::kPrimary.name())))
    , m_typeList(column(QStringLiteral("categoryTypes"),
                        QStringLiteral("QListWidget { border: none; background: #F5F6F8; }"
                                       "QListWidget::item { padding-left: 8px; color: #333; }")))
{
    setObjectName(QStringLiteral("publicTemplateTypeDialog"));
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(0);
    row->addWidget(m_groupList, 1);
    row->addWidget(m_typeList, 1);
    showGroups();
    showTypes();
    connect(m_groupList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        chooseGroup(m_groupList->row(item));
    });
    connect(m_typeList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        chooseType(m_typeList->row(item));
    });
}

void PublicTemplateTypeDialog::chooseGroup(int row)
{
    // The highlighted group is already the choice.
    if (row < 0 || row == m_group)
        return;
    m_group = row;
    m_type = 0;
    markGroups();
    showTypes();
    if (m_onSelected)
        m_onSelected(m_group, m_type);
}

void PublicTemplateTypeDialog::chooseType(int row)
{
    if (row < 0)
        return;
    m_type = row;
    markTypes();
    if (m_onSelected)
        m_onSelected(m_group, m_type);
}

void PublicTemplateTypeDialog::showGroups()
{
    m_groupList->clear();
    for (const ListGroupEntity& group : m_groups)
        new QListWidgetItem(group.name, m_groupList);
    markGroups();
}

// Items change in place: a click handler must not delete the item it was called for.
void PublicTemplateTypeDialog::markGroups()
{
    for (int i = 0; i < m_groupList->count(); ++i) {
        QListWidgetItem* item = m_groupList->item(i);
        const bool chosen = i == m_group;
        item->setSizeHint(QSize(0, kRowHeight));
        item->setIcon(chosen ? triangleMark() : QIcon());
    }
    // The chosen group is the list's selection, which the style sheet paints blue.
    m_groupList->setCurrentRow(m_group);
}

void PublicTemplateTypeDialog::markTypes()
{
    for (int i = 0; i < m_typeList->count(); ++i)
        m_typeList->item(i)->setIcon(typeMark(i == m_type));
}

void PublicTemplateTypeDialog::showTypes()
{
    m_typeList->clear();
    if (m_group < 0 || std::size_t(m_group) >= m_groups.size())
        return;
    const auto& types = m_groups[std::size_t(m_group)].subList;
    if (!types)
        return;
    for (int i = 0; i < int(types->size()); ++i) {
        auto* item = new QListWidgetItem(typeMark(i == m_type), types->at(std::size_t(i)).name, m_typeList);
        item->setSizeHint(QSize(0, kRowHeight));
    }
}

} // namespace orv
