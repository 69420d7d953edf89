#pragma once

#include "cloud/list_group_entity.h"

#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;

namespace orv {

/// The two-level category chooser of the public library: the groups on the left, the chosen group's types
/// on the right, starting at the first of each. Every choice is reported as (group index, type index);
/// choosing a group reports it with type 0.
class PublicTemplateTypeDialog : public QWidget
{
    Q_OBJECT
public:
    using OnSelected = std::function<void(int groupIndex, int typeIndex)>;

    PublicTemplateTypeDialog(std::vector<ListGroupEntity> groups,
                             OnSelected onSelected,
                             QWidget* parent = nullptr);

    [[nodiscard]] int groupIndex() const { return m_group; }

    [[nodiscard]] int typeIndex() const { return m_type; }

private:
    void showTypes();

    std::vector<ListGroupEntity> m_groups;
    OnSelected m_onSelected;
    QListWidget* m_groupList;
    QListWidget* m_typeList;
    int m_group = 0;
    int m_type = 0;
};

} // namespace orv
