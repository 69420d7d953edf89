#pragma once

#include "cloud/nav_image_entity.h"
#include "shell/alert_dialog.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace orv {

/// The eight internal App links a banner can open, with their title keys.
struct InternalLink
{
    const char* address;
    const char* titleKey;
};

[[nodiscard]] const std::vector<InternalLink>& internalLinks();

/// Chooses a banner's link: one of the internal links or a typed external address. The dialog closes with
/// the chosen text (possibly empty), or with no value when cancelled.
class AddLinkDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AddLinkDialog(const NavImageEntity& entry, QWidget* parent = nullptr);

    /// Shows the dialog over `context`.
    static DialogHandle show(QWidget* context, const NavImageEntity& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(std::optional<int> index);

    QLineEdit* m_field;
    QList<QPushButton*> m_cards;
    std::optional<int> m_selected;
};

} // namespace orv
