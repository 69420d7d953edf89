/*
 * Edits one picture list of a vendor as draggable rows and sends it back as a whole. m_entries is
 * the single source: handlers change it and then have draw() build the visible rows anew from
 * shownIndexes(). Cards that share a BannerFilter follow the same status, because its changed
 * signal redraws each connected card. Submitting runs from the confirmation to commitBanner(),
 * which uploads newly picked pictures and waits for them, then to updateBanner(), which numbers
 * the entries and sends them. The submit button stays disabled from commitBanner() until an upload
 * failure or the service's answer releases it.
 */
#include "provider/nav_image_card.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/upload_util.h"
#include "cloud/vendor_request.h"
#include "shell/common_dialog.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "provider/add_link_dialog.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

const QString kFailed = QStringLiteral("操作失败，请重试");
const QString kDone = QStringLiteral("操作成功");

bool passes(const NavImageEntity& entry, BannerStatus status)
{
    switch (status) {
    case BannerStatus::All:
        return true;
    case BannerStatus::Enable:
        return entry.isEnabled;
    case BannerStatus::Disabled:
        return !entry.isEnabled;
    }
    return true;
}

} // namespace

// changed is emitted even when the status stays the same. A click on the checked button has
// already unchecked it, and the redraw that follows checks it again.
void BannerFilter::setStatus(BannerStatus status)
{
    m_status = status;
    emit changed();
}

NavImageCard::NavImageCard(Options options, BannerFilter* filter, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_filter(filter)
    , m_rows(new ReorderGrid(1))
    , m_submit(VendorWidgets::primaryButton(QStringLiteral("提交修改"),
                                            QStringLiteral("navSubmit%1").arg(m_options.type)))
{
    // A splash list ignores a filter passed in: without one there is no status row, and
    // shownIndexes() and draw() fall back to All.
    if (m_options.splash)
        m_filter = nullptr;
    setObjectName(QStringLiteral("navCard%1").arg(m_options.type));
    QVBoxLayout* column = nullptr;
    auto* box = VendorWidgets::card(&column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(VendorWidgets::heading(m_options.title));
    titleRow->addWidget(VendorWidgets::hint(QStringLiteral("(长按可拖拽调整显示顺序)")));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (m_filter) {
        auto* statusRow = new QHBoxLayout;
        // The order here must follow BannerStatus, because draw() checks button i when i equals
        // the status number: 0 for All, 1 for Enable, 2 for Disabled.
        const QList<QPair<const char*, BannerStatus>> statuses{{"vendor.all", BannerStatus::All},
                                                               {"vendor.up", BannerStatus::Enable},
                                                               {"vendor.down", BannerStatus::Disabled}};
        for (const auto& [key, status] : statuses) {
            auto* button = new QPushButton(orv::tr(key));
            button->setObjectName(QStringLiteral("navStatus%1_%2").arg(m_options.type).arg(int(status)));
            button->setCheckable(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(
                    QStringLiteral("QPushButton { border: 1px solid #DDD; border-radius: 4px; "
                                   "padding: 4px 14px; background: white; }"
                                   "QPushButton:checked { background: #397CE8; color: white; }"));
            connect(button, &QPushButton::clicked, this, [this, status = status] {
                m_filter->setStatus(status);
            });
            statusRow->addWidget(button);
            m_statusButtons.append(button);
        }
        statusRow->addStretch(1);
        column->addLayout(statusRow);
        connect(m_filter, &BannerFilter::changed, this, &NavImageCard::draw);
    }
    m_rows->setObjectName(QStringLiteral("navRows%1").arg(m_options.type));
    connect(m_rows, &ReorderGrid::moved, this, [this](int from, int to) {
        // The drag works on the rows shown; the entries move within the whole list.
        const QList<int> shown = shownIndexes();
        // With five entries and rows shown for 1, 3 and 4, a drag from row 0 to row 2 passes 1 and
        // 4 to moveItem(). A target past the last row, such as 3, becomes 5, the end of the whole
        // list.
        const int a = shown.value(from, -1);
        const int b = to < shown.size() ? shown[to] : int(m_entries.size());
        VendorRules::moveItem(m_entries, a, b);
        // Queued so that the rows are replaced after the grid has finished emitting moved.
        QMetaObject::invokeMethod(this, &NavImageCard::draw, Qt::QueuedConnection);
    });
    column->addWidget(m_rows);
    column->addWidget(VendorWidgets::hint(m_options.hint));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // The title is fetched at the click, so it can follow a name edited after the card was
        // built. The QPointer covers a card destroyed while the question is open.
        VendorWidgets::confirm(this,
                               m_options.confirmTitle ? m_options.confirmTitle() : QString(),
                               m_options.question,
                               [self = QPointer<NavImageCard>(this)] {
                                   if (self)
                                       self->commitBanner();
                               });
    });
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    draw();
}

void NavImageCard::setEntries(QList<NavImageEntity> entries)
{
    m_entries = std::move(entries);
    draw();
}

// Maps row positions to places in m_entries: with Disabled chosen and entries 0 and 2 enabled out
// of four, it returns 1 and 3.
QList<int> NavImageCard::shownIndexes() const
{
    const BannerStatus status = m_filter ? m_filter->status() : BannerStatus::All;
    QList<int> shown;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (passes(m_entries[i], status))
            shown.append(i);
    }
    return shown;
}

void NavImageCard::draw()
{
    const BannerStatus status = m_filter ? m_filter->status() : BannerStatus::All;
    for (int i = 0; i < m_statusButtons.size(); ++i)
        m_statusButtons[i]->setChecked(i == int(status));
    QList<QWidget*> rows;
    const QList<int> shown = shownIndexes();
    for (int position = 0; position < shown.size(); ++position)
        rows.append(row(shown[position], position));
    QWidget* add = nullptr;
    if (!m_options.splash || m_entries.size() < 2) {
        auto* tile = new PictureBox(QStringLiteral("navAdd%1").arg(m_options.type), 64);
        tile->setFixedSize(160, 64);
        // -1 tells changeNavImage() to append a new entry instead of changing one.
        connect(tile, &QPushButton::clicked, this, [this] { changeNavImage(-1); });
        add = tile;
    }
    m_rows->setTiles(rows, add);
}

// index is the entry's place in m_entries, which the handlers capture; position is the row's place
// on screen and only names the widget. A captured index holds while the list keeps its order,
// which is why a change of order or length is followed by draw(), giving new rows with new
// indexes.
QWidget* NavImageCard::row(int index, int position)
{
    const NavImageEntity& entry = m_entries[index];
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("navRow%1_%2").arg(m_options.type).arg(position));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* picture = new PictureBox(QStringLiteral("navPicture"), 64);
    picture->setFixedSize(160, 64);
    picture->showPicture(entry.pickedPath, entry.image);
    connect(picture, &QPushButton::clicked, this, [this, index] { changeNavImage(index); });
    line->addWidget(picture);
    auto* link = new QToolButton;
    link->setObjectName(QStringLiteral("navLink"));
    link->setIcon(QIcon(QStringLiteral(":/images/ic_banner_link.png")));
    link->setText(QStringLiteral("链接"));
    link->setToolButtonStyle(Qt::ToolButtonTextOnly);
    link->setToolTip(entry.link.value_or(QString()));
    link->setAutoRaise(true);
    connect(link, &QToolButton::clicked, this, [this, index] {
        DialogHandle handle = AddLinkDialog::show(this, m_entries.value(index));
        const QPointer<NavImageCard> self(this);
        handle.result.then(this, Async::reported([self, index](const QVariant& result) {
                               // An invalid result leaves the old link in place; an empty string
                               // is a valid result and replaces it.
                               if (!self || !result.isValid() || index >= self->m_entries.size())
                                   return;
                               self->m_entries[index].link = result.toString();
                               self->draw();
                           }));
    });
    line->addWidget(link);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("navDelete"));
    remove->setIcon(QIcon(QStringLiteral(":/images/ic_banner_delete.png")));
    remove->setText(QStringLiteral("✕"));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, index] {
        const QPointer<NavImageCard> self(this);
        // The callback has to close a dialog whose handle exists only after showCommonDialog()
        // returns, so both share a handle that the assignment fills in.
        auto handle = std::make_shared<DialogHandle>();
        *handle = showCommonDialog(this, QStringLiteral("确定要删除吗？"), [self, index, handle] {
            handle->close();
            if (!self || index >= self->m_entries.size())
                return;
            jLog(QStringLiteral("######## %1").arg(self->m_entries[index].type));
            self->m_entries.removeAt(index);
            self->draw();
        });
    });
    line->addWidget(remove);
    auto* enabled = new QCheckBox;
    enabled->setObjectName(QStringLiteral("navEnable"));
    enabled->setChecked(entry.isEnabled);
    // Connected after setChecked(), so setting the initial state does not run this handler.
    connect(enabled, &QCheckBox::toggled, this, [this, index](bool on) {
        if (index >= m_entries.size())
            return;
        m_entries[index].isEnabled = on;
        // The row may leave the filtered list; redraw once the click is over.
        QMetaObject::invokeMethod(this, &NavImageCard::draw, Qt::QueuedConnection);
    });
    line->addWidget(enabled);
    line->addStretch(1);
    return row;
}

void NavImageCard::changeNavImage(int index)
{
    const std::optional<QString> path =
            VendorWidgets::pickPicture(this, VendorRules::kPictureLimitKb, QStringLiteral("需小于1M"));
    if (!path)
        return;
    if (index < 0 || index >= m_entries.size()) {
        // The add tile's entry joins the list once it has a picture.
        NavImageEntity entry;
        entry.vendorId = m_options.vendorId;
        entry.type = m_options.type;
        entry.index = 0;
        // The new entry takes a state that the current filter shows: under Disabled it starts
        // switched off, otherwise it would be missing from the rows as soon as it was added.
        // Splash entries start enabled.
        entry.isEnabled = m_options.splash || !m_filter || m_filter->status() != BannerStatus::Disabled;
        m_entries.append(entry);
        index = int(m_entries.size()) - 1;
    }
    // Only the local path is kept here; image still holds the earlier picture until commitBanner()
    // has uploaded this one.
    m_entries[index].pickedPath = path;
    draw();
}

void NavImageCard::setBusy(bool busy)
{
    m_submit->setEnabled(!busy);
}

void NavImageCard::commitBanner()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    // gathered keeps the list place of each file, in upload order. If entries 0 and 3 have picks
    // it is {0, 3}, so the second returned key belongs to entry 3.
    QList<int> gathered;
    QList<UploadFile> files;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].pickedPath) {
            // The count so far is 0 for the first file and 1 for the next, so files handled in the
            // same millisecond still ask for their key with different arguments.
            const QString key = VendorRules::pictureKey(
                    QStringLiteral("banner_"), TimeUtils::currentTimeMillis(), int(gathered.size()));
            files.append(UploadFile{*m_entries[i].pickedPath, key});
            gathered.append(i);
        }
    }
    setBusy(true);
    if (gathered.isEmpty()) {
        updateBanner();
        return;
    }
    const QPointer<NavImageCard> self(this);
    // Entries are matched by their place in the list, so the list is held still while uploading.
    m_rows->setEnabled(false);
    UploadUtil::uploadFiles(
            files,
            [self, gathered](const std::optional<QStringList>& keys, const std::optional<QString>& error) {
                if (!self)
                    return;
                self->m_rows->setEnabled(true);
                // One missing or empty key rejects the batch: no entry gets a new image, and the
                // list is not sent with only part of its pictures.
                bool complete = keys && !error && keys->size() == gathered.size();
                if (complete) {
                    for (const QString& key : *keys)
                        complete = complete && !key.isEmpty();
                }
                if (!complete) {
                    self->setBusy(false);
                    toast(self, kFailed, kToastError);
                    jLog(kFailed);
                    return;
                }
                for (int i = 0; i < gathered.size(); ++i)
                    self->m_entries[gathered[i]].image = UploadUtil::getRemoteFileUrl(keys->at(i));
                self->draw();
                self->updateBanner();
            });
}

void NavImageCard::updateBanner()
{
    // The order on the card becomes the index that is sent, counted over the whole list, so
    // entries hidden by the filter are numbered and sent too.
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i].index = i;
    BatchNavImage batch;
    batch.vendorId = m_options.vendorId;
    batch.type = m_options.type;
    batch.items.assign(m_entries.begin(), m_entries.end());
    jLog(QString::fromStdString(batch.toJson().dump()));
    // Either callback may end the loading guard, so both share it. It is reset before the check of
    // self because it must go even when the card no longer exists.
    auto loading = std::make_shared<std::optional<LoadingGuard>>();
    loading->emplace(this);
    const QPointer<NavImageCard> self(this);
    (void)VendorRequest::batchEditNavImages(
            batch,
            [self, loading](const nlohmann::ordered_json& data) {
                loading->reset();
                if (!self)
                    return;
                self->setBusy(false);
                toast(self, kDone, kToastSuccess);
                jLog(kDone + QString::fromStdString(data.dump()));
            },
            [self, loading](int, const QString& message) {
                loading->reset();
                if (!self)
                    return;
                self->setBusy(false);
                toast(self, kFailed, kToastError);
                jLog(kFailed + message);
            });
}

} // namespace orv
