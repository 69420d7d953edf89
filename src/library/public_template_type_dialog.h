#pragma once

#include "cloud/list_group_entity.h"

#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;

namespace orv {

/// The two-column category chooser of the public library: the groups on the left, the chosen group's types
/// on the right, starting at the first of each. Every choice is reported as (group index, type index);
/// choosing another group reports it with type 0.
class PublicTemplateTypeDialog : public QWidget
{
    Q_OBJECT
public:
    using OnSelected = std::function<void(int groupIndex, int typeIndex)>;

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 205;
    static constexpr int kRowHeight = 40;

    PublicTemplateTypeDialog(std::vector<ListGroupEntity> groups,
                             OnSelected onSelected,
                             QWidget* parent = nullptr);

    [[nodiscard]] int groupIndex() const { return m_group; }

    [[nodiscard]] int typeIndex() const { return m_type; }

private:
    void chooseGroup(int row);
    void chooseType(int row);
    void showGroups();
    void markGroups();
    void showTypes();
    void markTypes();

    std::vector<ListGroupEntity> m_groups;
    OnSelected m_onSelected;
    QListWidget* m_groupList;
    QListWidget* m_typeList;
    int m_group = 0;
    int m_type = 0;
};

} // namespace orv
