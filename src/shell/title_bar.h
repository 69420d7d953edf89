#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace orv {

class PageTitle;

/// The main window's title bar, which doubles as its tab strip: the home tab, one tab per open template,
/// "+", and the window buttons. Its empty part drags the window; a double click maximises or restores it.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 41;
    static constexpr int kHomeTabWidth = 200;

    explicit TitleBar(QWidget* parent = nullptr);

    /// The template tabs' titles in order; `current` counts the home tab as 0.
    void setTabs(const QStringList& titles, int current);

    /// The home tab's picture; a null pixmap shows the program's name.
    void setHomeLogo(const QPixmap& logo);

    [[nodiscard]] QList<PageTitle*> tabs() const { return m_tabs; }

signals:
    /// `index` counts the home tab as 0.
    void tabClicked(int index);
    void tabCloseRequested(int index);
    void addClicked();
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Narrows the tabs when all of them at full width would push "+" out of sight.
    void fitTabs();
    QToolButton* windowButton(const QString& objectName, const QString& text);

    QToolButton* m_home;
    QWidget* m_strip;
    QHBoxLayout* m_stripLayout;
    QScrollArea* m_scroll;
    QToolButton* m_add;
    QList<PageTitle*> m_tabs;
    int m_current = 0;
};

} // namespace orv
