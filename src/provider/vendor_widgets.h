#pragma once

#include "cloud/nav_image_entity.h"
#include "provider/vendor_rules.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orv {

/// Pieces shared by the vendor administration pages.
namespace VendorWidgets {

/// Whether the signed-in account holds the administrator role.
[[nodiscard]] bool isAdministrator();

/// What an administrator page shows to any other account in place of its content.
[[nodiscard]] QWidget* refusal();

/// A bold heading.
[[nodiscard]] QLabel* heading(const QString& text, int size = 15);
/// A small grey hint.
[[nodiscard]] QLabel* hint(const QString& text);
/// A white card with rounded corners; its column is returned through `column`.
[[nodiscard]] QWidget* card(QVBoxLayout** column);
/// An outlined button.
[[nodiscard]] QPushButton* outlinedButton(const QString& text, const QString& name);
/// A filled button in the primary colour.
[[nodiscard]] QPushButton* primaryButton(const QString& text, const QString& name);

/// Asks for one picture file; answers its path when it fits `limitKb`. A cancelled dialog is logged
/// ("取消选择"); an oversized file is logged and refused with the error toast `tooLarge`.
[[nodiscard]] std::optional<QString> pickPicture(QWidget* context, int limitKb, const QString& tooLarge);

/// The toast of a logo over its limit: "logo需小于100KB".
[[nodiscard]] QString logoTooLarge();

/// An address field with a link icon and a "浏览" button that opens its text when the system can.
/// `cannotOpenToast` shows "无法打开" for text that cannot be opened.
[[nodiscard]] QWidget*
addressField(QLineEdit** field, const QString& name, const QString& hintText, bool cannotOpenToast = true);

/// Opens `text` as an address when it is not empty; answers false when the system cannot open it.
bool browse(const QString& text);

/// The confirmation before a save: `title`, the question, "cancel" and "feedbackButton"; a tap outside
/// does not close it. `onYes` runs after it closed with yes.
void confirm(QWidget* context, const QString& title, const QString& question, std::function<void()> onYes);

} // namespace VendorWidgets

/// Keeps a configuration page's editing closed until its record was read: what the user could change or
/// save before would be replaced by the late record, or would overwrite the stored one with blanks. After
/// a failed read it shows a retry bar ("重试", named `namePrefix` + "Retry").
class RecordGate : public QWidget
{
    Q_OBJECT
public:
    RecordGate(QWidget* guarded, const QString& namePrefix, std::function<void()> retry, QWidget* parent = nullptr);

    /// The record was read (or the service holds none yet): editing opens.
    void open();
    /// Reading failed: editing stays closed and the retry bar shows.
    void failed();

    [[nodiscard]] bool isOpen() const { return m_open; }

private:
    QPointer<QWidget> m_guarded;
    bool m_open = false;
};

/// A square box that shows a picture: a picked local file, else a network address, else a plus sign.
class PictureBox : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureBox(const QString& name, int side = 100, QWidget* parent = nullptr);

    /// Shows `localPath` when set, else `address` when not empty, else the plus sign.
    void showPicture(const std::optional<QString>& localPath, const std::optional<QString>& address);

    /// What the box shows now: the local path, the address, or empty for the plus sign.
    [[nodiscard]] QString shown() const { return m_shown; }

private:
    QString m_shown;
    QPointer<QWidget> m_picture;
};

/// Tiles in a grid of `columns` that a user reorders by dragging one with the mouse onto another place:
/// the tile dragged from a is put in at the place b it was dropped on (past the last tile means the end).
/// While a tile is dragged, it is dimmed and the drop place is marked.
class ReorderGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ReorderGrid(int columns, QWidget* parent = nullptr);

    /// Replaces the tiles; `trailing` (an add tile, may be null) follows them and cannot be dragged.
    void setTiles(const QList<QWidget*>& tiles, QWidget* trailing = nullptr);

    [[nodiscard]] int tileCount() const { return int(m_tiles.size()); }

    [[nodiscard]] QWidget* tile(int index) const { return m_tiles.value(index); }

    /// While dragging, the marker of the drop place; null before the first drag.
    [[nodiscard]] QWidget* dropMarker() const;

    /// The place a drop at `pos` (grid coordinates) means, or -1 outside the grid.
    [[nodiscard]] int dropIndexAt(const QPoint& pos) const;

signals:
    void moved(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markDrop(int index);
    void endDrag();

    int m_columns;
    QGridLayout* m_grid;
    QList<QWidget*> m_tiles;
    QPointer<QWidget> m_trailing;
    int m_pressed = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_drop = -1;
    QPointer<QFrame> m_marker;
};

/// A grid of hidden-menu tiles, eight per row; a tap toggles a tile, a selected tile means "hide".
class MenuGrid : public QWidget
{
    Q_OBJECT
public:
    MenuGrid(const std::vector<VendorRules::MenuEntry>& entries,
             const QString& namePrefix,
             QWidget* parent = nullptr);

    /// Selects exactly the tiles whose id `ids` holds.
    void select(const QStringList& ids);
    /// The ids of the selected tiles, in table order.
    [[nodiscard]] QStringList selectedIds() const;

private:
    QList<QPair<QString, QPushButton*>> m_tiles;
};

} // namespace orv
