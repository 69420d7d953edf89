/*
 * Supplies the parts the vendor pages are built from: small factories that return widgets without
 * a parent for the caller to place in a layout, the picture pick and confirmation steps, and four
 * widget classes. RecordGate keeps a form disabled until its record has loaded. PictureBox shows a
 * local picture, a remote one or a plus sign. ReorderGrid watches the mouse events of its tiles
 * and reports a drag through moved(), without changing their order itself. MenuGrid turns a list
 * of ids into checkable tiles and back.
 */
#include "provider/vendor_widgets.h"

#include "base/log.h"
#include "cloud/role.h"
#include "platform/file_dialogs.h"
#include "platform/url_launcher.h"
#include "shell/alert_dialog.h"
#include "shell/application.h"
#include "shell/cache_web_image.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace orv {

namespace VendorWidgets {

// False while there is no user or the user has no role, so a page that asks too early refuses.
bool isAdministrator()
{
    const auto& user = Application::state().user;
    return user && user->role && user->role->roleId == QLatin1String(kAdminRoleId);
}

QWidget* refusal()
{
    auto* label = new QLabel(QStringLiteral("仅管理员可以使用此页面"));
    label->setObjectName(QStringLiteral("vendorRefused"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999; font-size: 16px;"));
    return label;
}

QLabel* heading(const QString& text, int size)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(size);
    label->setFont(font);
    return label;
}

QLabel* hint(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #999; font-size: 12px;"));
    return label;
}

// Returns the outer box and hands its layout back through column; the caller adds content to the
// layout and places the box.
QWidget* card(QVBoxLayout** column)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("vendorCard"));
    box->setStyleSheet(QStringLiteral("#vendorCard { background: white; border-radius: 8px; }"));
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(20, 16, 20, 16);
    (*column)->setSpacing(10);
    return box;
}

QPushButton* outlinedButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #397CE8; color: #397CE8; "
                                         "border-radius: 4px; padding: 4px 12px; background: white; }"));
    return button;
}

QPushButton* primaryButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #397CE8; color: white; border: none; "
                                         "border-radius: 4px; padding: 6px 30px; }"
                                         "QPushButton:disabled { background: #A9C4F2; }"));
    return button;
}

// Gives a path only for an existing file within limitKb. A cancelled dialog and a path that is no
// file end with a log line alone; too large a file also raises the toast.
std::optional<QString> pickPicture(QWidget* context, int limitKb, const QString& tooLarge)
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const std::optional<QString> path = FileDialogs::getOpenFileName(context, QString());
    if (!path) {
        jLog("取消选择");
        return std::nullopt;
    }
    const QFileInfo info(*path);
    if (!info.isFile()) {
        jLog(QStringLiteral("cannot read ") + *path);
        return std::nullopt;
    }
    if (!VendorRules::fitsLimit(info.size(), limitKb)) {
        jLog(tooLarge);
        toast(context, tooLarge, kToastError);
        return std::nullopt;
    }
    return path;
}

QString logoTooLarge()
{
    return QStringLiteral("logo需小于") + QString::number(VendorRules::kLogoLimitKb) + QStringLiteral("KB");
}

// False means that the address could not be opened. An empty field counts as done, so the caller
// shows no error for it.
bool browse(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QUrl url(text.trimmed());
    if (!UrlLauncher::canLaunch(url))
        return false;
    return UrlLauncher::launch(text.trimmed());
}

QWidget* addressField(QLineEdit** field, const QString& name, const QString& hintText, bool cannotOpenToast)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    *field = new QLineEdit;
    (*field)->setObjectName(name);
    (*field)->setPlaceholderText(hintText);
    row->addWidget(*field, 1);
    auto* open = outlinedButton(QStringLiteral("浏览"), name + QStringLiteral("Browse"));
    // The lambda runs after this function has returned, so it takes the edit itself, not field,
    // which points at the caller's variable.
    QLineEdit* edit = *field;
    QObject::connect(open, &QPushButton::clicked, box, [edit, cannotOpenToast] {
        if (!browse(edit->text()) && cannotOpenToast)
            toast(edit, QStringLiteral("无法打开"), kToastError);
    });
    row->addWidget(open);
    return box;
}

// Only the right button is given a callback, so cancelling runs nothing of the caller's.
void confirm(QWidget* context, const QString& title, const QString& question, std::function<void()> onYes)
{
    AlertOptions options;
    options.leftButtonText = orv::tr("cancel");
    options.rightButtonText = orv::tr("feedbackButton");
    options.barrierDismissible = false;
    options.rightButtonCallBack = std::move(onYes);
    auto* message = new QLabel(question);
    message->setObjectName(QStringLiteral("vendorConfirmText"));
    message->setWordWrap(true);
    (void)showAlertDialog(context, title, message, options);
}

} // namespace VendorWidgets

// The guarded widget is disabled from the start and the retry row hidden, so the owner only
// reports open() or failed(). The gate must not lie inside the guarded widget: Qt disables
// children with their parent, and the retry button would go with it.
RecordGate::RecordGate(QWidget* guarded, const QString& namePrefix, std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_guarded(guarded)
{
    setObjectName(namePrefix + QStringLiteral("Gate"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 0);
    auto* text = new QLabel(QStringLiteral("获取服务商信息失败，请重试"));
    text->setStyleSheet(QStringLiteral("color: #E5484D;"));
    row->addWidget(text);
    auto* again = VendorWidgets::outlinedButton(QStringLiteral("重试"), namePrefix + QStringLiteral("Retry"));
    connect(again, &QPushButton::clicked, this, [this, retry = std::move(retry)] {
        // Hidden before the call, so that a failed() from the new attempt can show it again.
        hide();
        if (retry)
            retry();
    });
    row->addWidget(again);
    row->addStretch(1);
    hide();
    m_guarded->setEnabled(false);
}

void RecordGate::open()
{
    m_open = true;
    hide();
    if (m_guarded)
        m_guarded->setEnabled(true);
}

void RecordGate::failed()
{
    // After one success the form is in use, and a later failure must not bring the retry row back.
    if (m_open)
        return;
    show();
}

PictureBox::PictureBox(const QString& name, int side, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(name);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
            QStringLiteral("QPushButton { border: 1px dashed #BBB; background: #F7F7F7; font-size: 28px; "
                           "color: #999; }"));
    showPicture(std::nullopt, std::nullopt);
}

// A local path wins over the address, and empty text counts as absent. m_shown keeps the source of
// the picture on display and is cleared for the plus sign.
void PictureBox::showPicture(const std::optional<QString>& localPath, const std::optional<QString>& address)
{
    // The old picture is a child widget and would stay under the new one.
    delete m_picture.data();
    setText(QString());
    if (localPath && !localPath->isEmpty()) {
        m_shown = *localPath;
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(
                QPixmap(*localPath)
                        .scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_picture = picture;
    } else if (address && !address->isEmpty()) {
        m_shown = *address;
        m_picture = new CacheWebImage(*address, this);
    } else {
        m_shown.clear();
        setText(QStringLiteral("+"));
        return;
    }
    // Clicks must pass through the picture to the button under it.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setGeometry(rect().adjusted(2, 2, -2, -2));
    m_picture->show();
}

ReorderGrid::ReorderGrid(int columns, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(10);
}

void ReorderGrid::setTiles(const QList<QWidget*>& tiles, QWidget* trailing)
{
    // m_pressed is an index into the old tiles, so a drag has to end before they are replaced.
    endDrag();
    // Tiles go later: the tile whose click redraws the grid is still in its handler.
    QList<QWidget*> old = m_tiles;
    if (m_trailing)
        old.append(m_trailing);
    for (QWidget* tile : std::as_const(old)) {
        m_grid->removeWidget(tile);
        tile->hide();
        // The old tiles live on until the event loop runs; without their names a lookup by object
        // name finds the new ones only.
        tile->setObjectName(QString());
        tile->deleteLater();
    }
    m_tiles = tiles;
    m_trailing = trailing;
    int position = 0;
    for (QWidget* tile : tiles) {
        // A mouse event goes to the innermost widget, so the filter is needed on each child
        // present now; children added later are not watched.
        tile->installEventFilter(this);
        for (QWidget* child : tile->findChildren<QWidget*>())
            child->installEventFilter(this);
        m_grid->addWidget(tile, position / m_columns, position % m_columns, Qt::AlignLeft | Qt::AlignTop);
        tile->show();
        ++position;
    }
    if (trailing != nullptr) {
        m_grid->addWidget(trailing, position / m_columns, position % m_columns, Qt::AlignLeft | Qt::AlignTop);
        trailing->show();
    }
    for (int column = 0; column < m_columns; ++column)
        m_grid->setColumnStretch(column, m_columns == 1 ? 1 : 0);
    // An empty column behind the last takes up the spare width, so the tiles stay packed to the
    // left.
    if (m_columns > 1)
        m_grid->setColumnStretch(m_columns, 1);
}

QWidget* ReorderGrid::dropMarker() const
{
    return m_marker;
}

// Answers with an index for a list that still holds the dragged tile. Of 3 tiles, a drop past the
// end gives 3; VendorRules::moveItem() takes the tile out first and clamps that to 2.
int ReorderGrid::dropIndexAt(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return -1;
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i]->geometry().contains(pos))
            return i;
    }
    // Past the last tile (on the add tile or below): the end.
    return int(m_tiles.size());
}

// Runs a drag in three steps: a press notes the tile, a move past the start distance begins the
// drag, and the release reports it. Returning true withholds the event from the tile; presses and
// short moves return false, so an ordinary click still works.
bool ReorderGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Event positions are relative to the widget hit; the comparisons here need them in the grid's
    // own coordinates.
    const QPoint pos = widget->mapTo(this, mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressed = -1;
        for (int i = 0; i < m_tiles.size(); ++i) {
            if (m_tiles[i] == widget || m_tiles[i]->isAncestorOf(widget))
                m_pressed = i;
        }
        m_pressPos = pos;
        m_dragging = false;
        return false;
    }
    if (m_pressed < 0)
        return false;
    if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        // Below the start distance the press can still become a click.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            m_tiles[m_pressed]->setProperty("dragging", true);
            // The dragged tile is dimmed until it is dropped.
            auto* dim = new QGraphicsOpacityEffect(m_tiles[m_pressed]);
            dim->setOpacity(0.4);
            m_tiles[m_pressed]->setGraphicsEffect(dim);
        }
        if (m_dragging) {
            markDrop(dropIndexAt(pos));
            return true;
        }
        return false;
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // Copied before endDrag(), which resets m_dragging and m_pressed.
        const bool dragged = m_dragging;
        const int from = m_pressed;
        const int to = dropIndexAt(pos);
        endDrag();
        if (!dragged)
            return false;
        // A drop outside the grid gives -1 and moves nothing.
        if (to >= 0 && to != from)
            emit moved(from, to);
        // A drop is not a click on the tile.
        return true;
    }
    return false;
}

void ReorderGrid::markDrop(int index)
{
    m_drop = index;
    if (!m_marker) {
        m_marker = new QFrame(this);
        m_marker->setObjectName(QStringLiteral("reorderDropMarker"));
        m_marker->setStyleSheet(QStringLiteral("background: #397CE8;"));
    }
    if (index < 0) {
        m_marker->hide();
        return;
    }
    // A bar before the tile the dragged one will take the place of; at the end, after the last tile.
    QRect place;
    if (index < m_tiles.size()) {
        const QRect tile = m_tiles[index]->geometry();
        // One column gets a flat bar, several an upright one: a tile whose left edge is at 100 has
        // it at 95 to 97, within the 10 pixels between tiles.
        place = m_columns == 1 ? QRect(tile.left(), tile.top() - 4, tile.width(), 3)
                               : QRect(tile.left() - 5, tile.top(), 3, tile.height());
    } else if (!m_tiles.isEmpty()) {
        const QRect tile = m_tiles.last()->geometry();
        place = m_columns == 1 ? QRect(tile.left(), tile.bottom() + 2, tile.width(), 3)
                               : QRect(tile.right() + 3, tile.top(), 3, tile.height());
    }
    m_marker->setGeometry(place);
    // In a grid without tiles place stays null, which is not valid, and the marker remains hidden.
    m_marker->setVisible(place.isValid());
    m_marker->raise();
}

// Also called without a drag, from setTiles() and after a plain click; the tile is touched only
// when m_dragging is set.
void ReorderGrid::endDrag()
{
    if (m_pressed >= 0 && m_pressed < m_tiles.size() && m_dragging) {
        QWidget* tile = m_tiles[m_pressed];
        tile->setProperty("dragging", false);
        tile->setWindowOpacity(1.0);
        // Removing the effect also deletes it, as the widget owns it.
        tile->setGraphicsEffect(nullptr);
    }
    if (m_marker)
        m_marker->hide();
    m_pressed = -1;
    m_dragging = false;
    m_drop = -1;
}

MenuGrid::MenuGrid(const std::vector<VendorRules::MenuEntry>& entries,
                   const QString& namePrefix,
                   QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    int position = 0;
    for (const VendorRules::MenuEntry& entry : entries) {
        const QString id = QString::fromUtf8(entry.id);
        QString label = QString::fromUtf8(entry.label);
        auto* tile = new QPushButton;
        tile->setObjectName(namePrefix + id);
        tile->setCheckable(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFixedSize(96, 48);
        // At most two lines: the label breaks after its first part.
        const int dash = label.indexOf(QLatin1Char('-'));
        // Only the first dash breaks, and only above 7 characters: 主页-使用教程 has 7 and stays on one
        // line, 主页-App下载二维码 has 11 and breaks after 主页-.
        if (dash > 0 && label.size() > 7)
            label.replace(dash, 1, QStringLiteral("-\n"));
        tile->setText(label);
        tile->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #DDD; border-radius: 4px; "
                                           "background: white; color: #333; font-size: 11px; }"
                                           "QPushButton:checked { background: #397CE8; color: white; "
                                           "border-color: #397CE8; }"));
        grid->addWidget(tile, position / 8, position % 8);
        m_tiles.append({id, tile});
        ++position;
    }
    grid->setColumnStretch(8, 1);
}

// Sets every tile, so a tile not named in ids is cleared. An id without a tile is passed over and
// will not come back from selectedIds().
void MenuGrid::select(const QStringList& ids)
{
    for (const auto& tile : std::as_const(m_tiles))
        tile.second->setChecked(ids.contains(tile.first));
}

// The ids follow the order of the tiles, not that of the clicks.
QStringList MenuGrid::selectedIds() const
{
    QStringList ids;
    for (const auto& tile : m_tiles) {
        if (tile.second->isChecked())
            ids.append(tile.first);
    }
    return ids;
}

} // namespace orv
