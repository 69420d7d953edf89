#pragma once

#include "base/event_bus.h"
#include "model/template_file.h"
#include "shell/j_state.h"

#include <QFuture>
#include <QList>
#include <QPair>
#include <QPointer>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace orv {

class PageLoadView;
class TemplateGrid;

/// The local library as a tree of folders: the breadcrumb, the folder tiles and the template cards of the
/// current folder. Entries are opened, renamed, moved and deleted from their context menu. As the body of
/// the folder chooser it lists folders only and reports the folder it shows.
class LocalTemplateV1Page : public JState
{
    Q_OBJECT
public:
    /// A breadcrumb entry: the label and the folder key ("0" for the top level).
    using PathEntry = QPair<QString, QString>;

    explicit LocalTemplateV1Page(bool isChooser = false,
                                 std::optional<QString> hideFolderSId = std::nullopt,
                                 QWidget* parent = nullptr);
    ~LocalTemplateV1Page() override;

    [[nodiscard]] QString currentPath() const { return m_pathStack.last().second; }

    /// The chooser's answer: the folder chosen with a click in the listing, else the folder shown.
    [[nodiscard]] QString chosenPath() const { return m_chosenFolder.value_or(currentPath()); }

    [[nodiscard]] const QList<PathEntry>& pathStack() const { return m_pathStack; }

    [[nodiscard]] const QList<TemplateFile>& folders() const { return m_folders; }

    [[nodiscard]] const QList<TemplateFile>& templates() const { return m_templates; }

    /// True while no listing is on its way.
    [[nodiscard]] bool isIdle() const { return m_pending == 0; }

    /// The name "N", "N1", "N2", … that no folder of `folders` has, N being the translated new-folder name.
    [[nodiscard]] static QString freeFolderName(const QList<TemplateFile>& folders);

    /// Why a folder name is refused (a translation key), or none when it may be used.
    [[nodiscard]] static std::optional<QString>
    renameRefusal(const QList<TemplateFile>& folders, qint64 folderId, const QString& name);

    /// Enters a folder of the current listing.
    void openFolder(const TemplateFile& folder);
    /// Goes back to a breadcrumb entry; nothing when it is not on the breadcrumb.
    void jumpToPath(const PathEntry& entry);
    /// Lists the current folder again.
    void reload();
    /// Makes a new folder in the current folder and starts its rename.
    void createNewFolder();

signals:
    /// The folder shown changed (chooser: the folder the button picks).
    void pathChanged(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void retranslate() override;

private:
    void loadFilesByPath(const QString& key);
    void rebuild();
    void rebuildPathBar();
    void openContextMenu(const TemplateFile& target, const QPoint& globalPosition);
    void startRename(const TemplateFile& folder);
    void handleRenameComplete(const TemplateFile& folder, const QString& text);
    void moveEntry(const TemplateFile& entry);
    void deleteFolder(const TemplateFile& folder);
    void deleteTemplate(const TemplateFile& entry);
    void onSelect(const TemplateFile& file, bool selected, const std::optional<QString>& pageId);

    bool m_isChooser;
    std::optional<QString> m_hideFolderSId;
    QString m_pageId;
    QList<PathEntry> m_pathStack;
    QList<TemplateFile> m_folders;
    QList<TemplateFile> m_templates;
    std::optional<TemplateFile> m_selected;
    /// The chooser's folder picked with a click; the listing of another folder drops it.
    std::optional<QString> m_chosenFolder;
    std::optional<qint64> m_renamingId;
    QPointer<QLineEdit> m_renameField;
    int m_generation = 0;
    int m_pending = 0;

    PageLoadView* m_load;
    QWidget* m_pathBar;
    QWidget* m_newFolder;
    TemplateGrid* m_folderGrid;
    TemplateGrid* m_templateGrid;
    QLabel* m_emptyText;
    QScrollArea* m_scroll = nullptr;
    /// The folder of the listing shown.
    QString m_listedKey = QStringLiteral("0");
    std::vector<Subscription> m_subscriptions;
};

namespace TemplateUtils {

/// Asks where to keep a template (or where to move an entry): a page dialog with the folder chooser. The
/// result is the chosen folder key ("0" for the top level), or none when the user cancels or closes it.
/// `hideFolderSId` leaves that folder, and so everything below it, out of the chooser.
QFuture<std::optional<QString>>
showTemplateLocationChoosePop(QWidget* context,
                              const std::optional<QString>& title = std::nullopt,
                              const std::optional<QString>& okButtonText = std::nullopt,
                              const std::optional<QString>& hideFolderSId = std::nullopt);

} // namespace TemplateUtils
} // namespace orv
