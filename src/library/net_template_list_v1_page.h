#pragma once

#include "cloud/net_template.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace orv {

class TemplateGrid;

/// A scrolling grid of cloud template cards. A double-click downloads a template and opens it; the
/// right-click menu downloads, shares, and (where the user may) edits and deletes, the last three through
/// the owning page's callbacks. The page owns the list and passes it in again after a change.
class NetTemplateListV1Page : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void(const NetTemplate&)>;

    struct Callbacks
    {
        Action onDelete;
        Action onShare;
        /// Absent: no edit entry.
        Action onEdit;
    };

    NetTemplateListV1Page(bool isPublic, Callbacks callbacks, QWidget* parent = nullptr);

    void setTemplates(const QList<NetTemplate>& templates);

    [[nodiscard]] const QList<NetTemplate>& templates() const { return m_templates; }

    /// Downloads `netTemplate` into a new local set and opens it; a failure shows a toast. The tab limit is
    /// not checked: a downloaded set always opens.
    void download(const NetTemplate& netTemplate);

    /// True for the administrator, and for a vendor administrator on templates of its own vendor.
    [[nodiscard]] static bool isAdmin(const NetTemplate& netTemplate);

private:
    void openContextMenu(const NetTemplate& netTemplate, const QPoint& globalPosition);

    bool m_isPublic;
    Callbacks m_callbacks;
    QList<NetTemplate> m_templates;
    TemplateGrid* m_grid;
};

} // namespace orv
