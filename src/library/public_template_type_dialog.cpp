#include "library/public_template_type_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>

namespace orv {

PublicTemplateTypeDialog::PublicTemplateTypeDialog(std::vector<ListGroupEntity> groups,
                                                   OnSelected onSelected,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_groups(std::move(groups))
    , m_onSelected(std::move(onSelected))
    , m_groupList(new QListWidget)
    , m_typeList(new QListWidget)
{
    setObjectName(QStringLiteral("publicTemplateTypeDialog"));
    m_groupList->setObjectName(QStringLiteral("categoryGroups"));
    m_typeList->setObjectName(QStringLiteral("categoryTypes"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_groupList, 1);
    row->addWidget(m_typeList, 2);
    setMinimumHeight(205);
    for (const ListGroupEntity& group : m_groups)
        m_groupList->addItem(group.name);
    m_groupList->setCurrentRow(0);
    showTypes();
    connect(m_groupList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_group = row;
        m_type = 0;
        showTypes();
        if (m_onSelected)
            m_onSelected(m_group, m_type);
    });
    connect(m_typeList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_type = row;
        if (m_onSelected)
            m_onSelected(m_group, m_type);
    });
}

void PublicTemplateTypeDialog::showTypes()
{
    const QSignalBlocker blocker(m_typeList);
    m_typeList->clear();
    if (m_group < 0 || std::size_t(m_group) >= m_groups.size())
        return;
    const auto& types = m_groups[std::size_t(m_group)].subList;
    if (!types)
        return;
    for (const SubList& type : *types)
        m_typeList->addItem(type.name);
    m_typeList->setCurrentRow(0);
}

} // namespace orv
