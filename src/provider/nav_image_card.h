#pragma once

#include "cloud/nav_image_entity.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace orv {

class ReorderGrid;

/// Which entries a carousel card lists.
enum class BannerStatus
{
    All,
    Enable,
    Disabled,
};

/// The status filter that every carousel card of a page shares.
class BannerFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] BannerStatus status() const { return m_status; }

    void setStatus(BannerStatus status);

signals:
    void changed();

private:
    BannerStatus m_status = BannerStatus::All;
};

/// A card that edits one picture list of a vendor (a carousel or the splash screens): rows with picture,
/// link, delete and enable switch, reordered by dragging, an add tile, and a submit button that uploads
/// the picked pictures and then sends the whole list. Nothing is sent unless every upload succeeded.
class NavImageCard : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        int type = 4;
        QString title;
        QString hint;
        QString question;
        /// Splash lists: no status row, and the add tile only while the list holds fewer than 2 entries.
        bool splash = false;
        QString vendorId;
        /// The confirmation's title (the vendor's name), read when asked.
        std::function<QString()> confirmTitle;
    };

    NavImageCard(Options options, BannerFilter* filter, QWidget* parent = nullptr);

    void setEntries(QList<NavImageEntity> entries);

    [[nodiscard]] const QList<NavImageEntity>& entries() const { return m_entries; }

    /// Uploads the picked pictures, then sends the list (after the confirmation).
    void commitBanner();

private:
    void draw();
    [[nodiscard]] QList<int> shownIndexes() const;
    [[nodiscard]] QWidget* row(int index, int position);
    void changeNavImage(int index);
    void updateBanner();
    void setBusy(bool busy);

    Options m_options;
    QPointer<BannerFilter> m_filter;
    QList<NavImageEntity> m_entries;
    QList<QPushButton*> m_statusButtons;
    ReorderGrid* m_rows;
    QPushButton* m_submit;
};

} // namespace orv
