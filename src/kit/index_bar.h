#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace orv::kit {

struct IndexBarDragDetails
{
    enum Action
    {
        Down = 0,
        Update = 2,
        End = 3,
        Cancel = 4
    };

    int action = End;
    int index = -1;
    QString tag;
};

} // namespace orv::kit

Q_DECLARE_METATYPE(orv::kit::IndexBarDragDetails)

namespace orv::kit {

/// The channel from an index bar to its list. Every new record is announced, even an equal one.
class IndexBarDragNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] const IndexBarDragDetails& dragDetails() const { return m_details; }

    void setDragDetails(const IndexBarDragDetails& details);

signals:
    void dragDetailsChanged(const orv::kit::IndexBarDragDetails& details);

private:
    IndexBarDragDetails m_details;
};

/// How the bar and its hint look.
struct IndexBarOptions
{
    QColor textColor = QColor::fromRgba(0xFF666666);
    int textSize = 12;
    QSize hintSize = QSize(72, 72);
    QColor hintColor = QColor::fromRgba(0xFF666666);
    double hintRadius = 6.0;
    QColor hintTextColor = Qt::white;
    int hintTextSize = 24;
};

/// A column of tags; pressing or dragging on it reports the tag under the pointer and shows that tag
/// large in the middle of the window until the pointer is released.
class IndexBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 30;
    static constexpr int kRowHeight = 16;

    IndexBar(QStringList tags,
             IndexBarOptions options,
             IndexBarDragNotifier* notifier,
             QWidget* parent = nullptr);
    ~IndexBar() override;

    [[nodiscard]] const QStringList& tags() const { return m_tags; }

    [[nodiscard]] QSize sizeHint() const override;

    /// The hint shown while a pointer is down on any bar, or null.
    [[nodiscard]] static QWidget* hint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void trigger(int action);
    void valueChanged(const IndexBarDragDetails& details);
    void addOverlay(const QString& tag);
    void removeOverlay();

    QStringList m_tags;
    IndexBarOptions m_options;
    QPointer<IndexBarDragNotifier> m_notifier;
    int m_selectedIndex = -1;
    bool m_down = false;
    bool m_dragging = false;
    double m_pressY = 0.0;
};

} // namespace orv::kit
