#pragma once

#include "cloud/list_group_entity.h"
#include "cloud/material_list_entity.h"
#include "shell/alert_dialog.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabBar;
class QGridLayout;

namespace orv {

class PageLoadView;

/// The material picker: the cloud's material groups as tabs, their types down the side and the pictures
/// of the current type in a grid of four. Picking makes sure the picture is in the materials cache and
/// closes with its stored path ("Velmora/materials/" + cache name).
class MaterialListPage : public QWidget
{
    Q_OBJECT
public:
    explicit MaterialListPage(QWidget* parent = nullptr);

    /// The cache name of a picture address: the resource server's name for its own addresses, a hash
    /// (with the address's extension) for any other host, so no address can name a path of its own.
    /// None for an address that is not http(s).
    [[nodiscard]] static std::optional<QString> cacheName(const QString& address);

    /// The groups of the first successful group request of the run are kept for later openings.
    static void forgetGroups();
    [[nodiscard]] static std::optional<std::size_t> keptGroupCount();

    /// Selects a material as a click does.
    void select(const MaterialEntity& material);

    /// Picks the material at `address`: returns the cached file at once, or downloads it first.
    void pick(const QString& address);

    [[nodiscard]] const std::vector<MaterialEntity>& currentMaterials() const { return m_materials; }

private:
    /// A reply for a page that is deleted or whose dialog has closed changes nothing.
    [[nodiscard]] static bool isGone(const QPointer<MaterialListPage>& page);

    void takeGroups();
    void setGroups(const std::vector<ListGroupEntity>& groups);
    void handleGroupChange(int index, bool isInit);
    void changeGroup(int groupId, bool isInit);
    void handleTypeChange(int index);
    void showTypes();
    void showMaterials();
    void showSelection();
    void finishPick(const QString& path);

    PageLoadView* m_load = nullptr;
    QTabBar* m_tabs = nullptr;
    QListWidget* m_types = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_bottom = nullptr;
    QPushButton* m_import = nullptr;

    std::vector<ListGroupEntity> m_groups;
    QHash<int, std::vector<MaterialList>> m_cache;
    int m_groupIndex = 0;
    std::vector<SubList> m_currentTypes;
    std::vector<MaterialList> m_currentLists;
    int m_typeIndex = 0;
    int m_typeId = 0;
    std::vector<MaterialEntity> m_materials;
    std::optional<QString> m_selectedUrl;
    std::optional<QString> m_selectedId;
    QSet<QString> m_downloading;
};

/// The material picker in a page dialog titled "icon"; `done` gets the stored path of the chosen picture,
/// or none.
DialogHandle showMaterialPicker(QWidget* context, std::function<void(std::optional<QString>)> done);

} // namespace orv
