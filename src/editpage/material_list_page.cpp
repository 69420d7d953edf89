/*
 * Lets the user browse cloud pictures by group and type, and closes the dialog with the stored
 * path of the one picked. Groups come from a store shared by the whole process or from a request;
 * choosing a group fetches its lists into a cache of this page, changeGroup takes the pictures of
 * the current type, and the type list and grid are rebuilt. Selecting marks a picture and reveals
 * the bottom bar, while picking downloads the file if it is not on disk and then closes. Replies
 * arrive later, so they check isGone before they touch the page.
 */
#include "editpage/material_list_page.h"

#include "base/async.h"
#include "cloud/http_manager.h"
#include "cloud/template_request.h"
#include "shell/cache_web_image.h"
#include "shell/modal_layer.h"
#include "shell/page_dialog.h"
#include "shell/page_load_view.h"
#include "shell/translations.h"
#include "store/file_utils.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include <iostream>

namespace orv {
namespace {

constexpr int kColumns = 4;

// Shared by all pages of the process. No value means that no request has succeeded since the start
// or the last forgetGroups; an empty vector is a kept answer without groups.
std::optional<std::vector<ListGroupEntity>>& materialGroups()
{
    static std::optional<std::vector<ListGroupEntity>> groups;
    return groups;
}

/// One picture of the grid: a click selects it, a double click picks it.
class MaterialCell : public QFrame
{
public:
    MaterialCell(const MaterialEntity& material, QWidget* parent)
        : QFrame(parent)
    {
        // showSelection finds the selected cell by this name, so the prefix must be the same
        // there.
        setObjectName(QStringLiteral("material_") + material.id.value_or(QString()));
        setFixedSize(120, 120);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(new CacheWebImage(material.url.value_or(QString()), this));
    }

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt delivers the first press of a double click through mousePressEvent, so onClick has
        // already run by now.
        if (event->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick();
    }
};

} // namespace

std::optional<QString> MaterialListPage::cacheName(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return std::nullopt;
    // A name without the material/ prefix is dropped as well, and the address goes on to the hash
    // below.
    if (const auto name = FileUtils::createMaterialFileName(address);
        name && name->startsWith(QStringLiteral("material/")))
        return name;
    // Any other host: the address's hash names the file, keeping a plain extension so the picture reads.
    QString extension = QFileInfo(url.path()).suffix().toLower();
    // A suffix of PNG has become png and is kept as .png; an empty one, or one longer than five
    // characters, is left out and the hash stands alone.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    extension = plain.match(extension).hasMatch() ? QStringLiteral(".") + extension : QString();
    // The hash covers the whole address with its query, so two addresses that differ only there
    // get separate files.
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex())
           + extension;
}

bool MaterialListPage::isGone(const QPointer<MaterialListPage>& page)
{
    if (!page)
        return true;
    // A live pointer is not enough, since the page can still exist when its dialog has closed. A
    // page outside any layer counts as present.
    const ModalLayer* layer = ModalLayer::of(page);
    return layer != nullptr && layer->isClosed();
}

void MaterialListPage::forgetGroups()
{
    materialGroups().reset();
}

std::optional<std::size_t> MaterialListPage::keptGroupCount()
{
    return materialGroups() ? std::optional<std::size_t>(materialGroups()->size()) : std::nullopt;
}

MaterialListPage::MaterialListPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("materialListPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("materialGroups"));
    m_tabs->setExpanding(false);
    column->addWidget(m_tabs);
    auto* body = new QHBoxLayout;
    m_types = new QListWidget;
    m_types->setObjectName(QStringLiteral("materialTypes"));
    m_types->setFixedWidth(150);
    m_types->setWordWrap(true);
    body->addWidget(m_types);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("materialScroll"));
    m_scroll->setWidgetResizable(true);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("materialGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(m_grid);
    body->addWidget(m_scroll, 1);
    m_empty = new QLabel(orv::tr("noContent"));
    m_empty->setObjectName(QStringLiteral("materialEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    body->addWidget(m_empty, 1);
    column->addLayout(body, 1);
    m_bottom = new QWidget;
    auto* bar = new QHBoxLayout(m_bottom);
    bar->addStretch();
    auto* cancel = new QPushButton(orv::tr("cancel"));
    cancel->setObjectName(QStringLiteral("materialCancel"));
    m_import = new QPushButton(orv::tr("dialogShareImport"));
    m_import->setObjectName(QStringLiteral("materialImport"));
    bar->addWidget(cancel);
    bar->addWidget(m_import);
    column->addWidget(m_bottom);
    m_bottom->setVisible(false);
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialog(this); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (m_selectedUrl)
            pick(*m_selectedUrl);
    });
    // Row changes made by code are reported too, which is why showTypes blocks the list's signals
    // while it refills it.
    connect(m_types, &QListWidget::currentRowChanged, this, &MaterialListPage::handleTypeChange);

    m_load = new PageLoadView(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_load);
    m_load->setState(PageLoadState::Loading);
    // Queued, so the groups are taken from the event loop, after the constructor has returned.
    QMetaObject::invokeMethod(this, &MaterialListPage::takeGroups, Qt::QueuedConnection);
}

void MaterialListPage::takeGroups()
{
    if (materialGroups()) {
        setGroups(*materialGroups());
        return;
    }
    const QPointer<MaterialListPage> self(this);
    (void)TemplateRequest::getMaterialGroups(
            [self](std::vector<ListGroupEntity> groups) {
                // Stored even when the page is gone, so the next picker opens without a request.
                materialGroups() = groups;
                if (!isGone(self))
                    self->setGroups(groups);
            },
            [self](int, const QString&) {
                if (!isGone(self))
                    self->m_load->setState(PageLoadState::Fail);
            });
}

void MaterialListPage::setGroups(const std::vector<ListGroupEntity>& groups)
{
    m_groups = groups;
    // Holds back currentChanged until the function returns: the removals, the first added tab and
    // setCurrentIndex would otherwise each be able to start a load. The first group is loaded by
    // the explicit call at the end.
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const ListGroupEntity& group : groups)
        m_tabs->addTab(group.name);
    // Drops the connection of an earlier call; without this, a second setGroups would make each
    // tab change run the handler twice.
    disconnect(m_tabs, &QTabBar::currentChanged, this, nullptr);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_groupIndex = index;
        handleGroupChange(index, false);
    });
    if (groups.empty()) {
        m_load->setState(PageLoadState::Empty);
        return;
    }
    m_groupIndex = 0;
    m_tabs->setCurrentIndex(0);
    handleGroupChange(0, true);
}

void MaterialListPage::handleGroupChange(int index, bool isInit)
{
    if (index < 0 || index >= int(m_groups.size()))
        return;
    const ListGroupEntity& group = m_groups[std::size_t(index)];
    m_currentTypes = group.subList.value_or(std::vector<SubList>{});
    if (!m_currentTypes.empty()) {
        m_typeId = m_currentTypes.front().id;
        m_typeIndex = 0;
    }
    const int groupId = group.id;
    // Lists fetched before are shown at once, without a request. The cache belongs to the page, so
    // a newly opened picker fetches them again.
    if (m_cache.contains(groupId)) {
        m_currentLists = m_cache.value(groupId);
        changeGroup(groupId, isInit);
        return;
    }
    const QPointer<MaterialListPage> self(this);
    (void)TemplateRequest::getMaterialListByGroup(
            groupId,
            [self, groupId, isInit](const MaterialListEntity& entity) {
                if (isGone(self))
                    return;
                const std::vector<MaterialList> lists = entity.list.value_or(std::vector<MaterialList>{});
                self->m_currentLists = lists;
                self->m_cache.insert(groupId, lists);
                // A group without lists shows an empty grid; its first type stays current.
                if (!lists.empty()) {
                    self->m_typeId = lists.front().id.value_or(0);
                    self->m_typeIndex = 0;
                }
                self->changeGroup(groupId, isInit);
            },
            [](int, const QString&) {});
}

void MaterialListPage::changeGroup(int groupId, bool isInit)
{
    if (m_cache.contains(groupId)) {
        const auto& lists = m_cache[groupId];
        // Matched by id and not by position, because the types come from the group's subList and
        // the pictures from a separate reply.
        const auto found = std::ranges::find_if(
                lists, [this](const MaterialList& list) { return list.id.value_or(0) == m_typeId; });
        if (found != lists.end())
            m_materials = found->list.value_or(std::vector<MaterialEntity>{});
        else if (lists.empty())
            m_materials.clear();
    }
    // Only the load of the first group has to replace the loading view; later tab changes happen
    // with the content already visible.
    if (isInit)
        m_load->setState(PageLoadState::Content);
    showTypes();
    showMaterials();
}

void MaterialListPage::showTypes()
{
    // Clearing and setting the row both change the current row; unblocked, they would run
    // handleTypeChange in the middle of the refill.
    const QSignalBlocker blocker(m_types);
    m_types->clear();
    for (const SubList& type : m_currentTypes) {
        auto* item = new QListWidgetItem(type.name, m_types);
        item->setSizeHint(QSize(150, 60));
    }
    // The clamp keeps the row inside the list: an index of 5 with three types selects row 2.
    if (!m_currentTypes.empty())
        m_types->setCurrentRow(std::clamp(m_typeIndex, 0, int(m_currentTypes.size()) - 1));
}

void MaterialListPage::handleTypeChange(int index)
{
    // The list reports -1 when it has no current row. An unchanged index is ignored too, which
    // spares a rebuild of the grid.
    if (index < 0 || index >= int(m_currentTypes.size()) || index == m_typeIndex)
        return;
    m_typeIndex = index;
    m_typeId = m_currentTypes[std::size_t(index)].id;
    const auto found = std::ranges::find_if(
            m_currentLists, [this](const MaterialList& list) { return list.id.value_or(0) == m_typeId; });
    if (found != m_currentLists.end())
        m_materials = found->list.value_or(std::vector<MaterialEntity>{});
    // The new type starts at its first row of pictures, not at the scroll position of the type
    // before it.
    m_scroll->verticalScrollBar()->setValue(0);
    showMaterials();
}

void MaterialListPage::showMaterials()
{
    // takeAt hands the layout item to the caller but leaves the widget with its parent, so both
    // are disposed of here.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater keeps the widget until the event loop runs; without hiding it, the old
            // cell could still show among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // A type without pictures (or a group the server sent no lists for) shows the empty view.
    m_scroll->setVisible(!m_materials.empty());
    m_empty->setVisible(m_materials.empty());
    int index = 0;
    for (const MaterialEntity& material : m_materials) {
        auto* cell = new MaterialCell(material, m_grid);
        // The material is captured by copy, because m_materials can be replaced while the cell
        // still exists.
        cell->onClick = [this, material] { select(material); };
        cell->onDoubleClick = [this, material] {
            select(material);
            pick(material.url.value_or(QString()));
        };
        // Fills row by row: with four columns, index 6 lands in row 1, column 2.
        m_gridLayout->addWidget(cell, index / kColumns, index % kColumns);
        ++index;
    }
    // New cells start without an outline, so the selection has to be applied again; it shows if
    // the selected picture is among them.
    showSelection();
}

void MaterialListPage::showSelection()
{
    // Only the outlines change: rebuilding the cells would load every picture again.
    const QString selected = QStringLiteral("material_") + m_selectedId.value_or(QString());
    for (auto* cell : m_grid->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!cell->objectName().startsWith(QStringLiteral("material_")))
            continue;
        // The selector names the cell itself, which keeps the border off the picture widget inside
        // it. An empty sheet removes the outline of the cell selected before.
        cell->setStyleSheet(
                m_selectedId && cell->objectName() == selected
                        ? QStringLiteral("QFrame#%1{border:1px solid #1E6FFF;}").arg(cell->objectName())
                        : QString());
    }
    // The import button needs an address, so the bar stays hidden for a selected material that has
    // none.
    m_bottom->setVisible(m_selectedUrl.has_value());
}

void MaterialListPage::select(const MaterialEntity& material)
{
    m_selectedUrl = material.url;
    m_selectedId = material.id;
    showSelection();
}

void MaterialListPage::pick(const QString& address)
{
    // An address still being downloaded is ignored, so repeated double clicks start one download
    // and not several.
    if (!address.startsWith(QStringLiteral("http")) || m_downloading.contains(address))
        return;
    const auto name = cacheName(address);
    if (!name)
        return;
    const QString path = QString::fromLatin1(FileUtils::kMaterialsDir) + QLatin1Char('/') + *name;
    const auto file = FileUtils::getFile(path);
    if (!file)
        return;
    // The presence of the file is the whole cache check. The disk is asked with the resolved name,
    // while the dialog answers with the relative path.
    if (QFileInfo::exists(*file)) {
        finishPick(path);
        return;
    }
    // The name can contain a subfolder such as material/, so the directory asked for is the file's
    // own parent and not just the materials folder.
    if (!FileUtils::getDir(QFileInfo(path).path()))
        return;
    m_downloading.insert(address);
    const QPointer<MaterialListPage> self(this);
    HttpManager::getInstance()
            .downloadFile(QUrl(address), *file)
            .then(this, Async::reported([self, address, path](const HttpResponse& response) {
                      // The file stays in the cache for a later pick; a closed picker answers nothing.
                      if (isGone(self))
                          return;
                      // Removed whatever the status is, so that after a failed reply the same
                      // picture can be picked again. Only status 200 closes the dialog; any other
                      // leaves it open.
                      self->m_downloading.remove(address);
                      if (response.statusCode == 200)
                          self->finishPick(path);
                  }));
}

void MaterialListPage::finishPick(const QString& path)
{
    std::cout << path.toStdString() << std::endl;
    closeDialog(this, path);
}

DialogHandle showMaterialPicker(QWidget* context, std::function<void(std::optional<QString>)> done)
{
    DialogHandle handle = showPageDialog(context, orv::tr("icon"), new MaterialListPage);
    if (handle.layer && done) {
        // finishPick closes with a string and cancel closes without a value, so the type of the
        // value tells a choice from none. The layer is both sender and context, which ties the
        // connection to its lifetime.
        QObject::connect(
                handle.layer.data(), &ModalLayer::closed, handle.layer.data(), [done](const QVariant& value) {
                    if (value.typeId() == QMetaType::QString)
                        done(value.toString());
                    else
                        done(std::nullopt);
                });
    }
    return handle;
}

} // namespace orv
