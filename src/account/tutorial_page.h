#pragma once

#include "shell/j_state.h"

#include <QWidget>

namespace orv {

/// A button that opens one tutorial playlist in the browser: the service's name, and a play sign over it
/// while the pointer is on it. Inactive while no address is set.
class PlaylistButton : public QWidget
{
    Q_OBJECT
public:
    PlaylistButton(const QString& service, QString url, QWidget* parent = nullptr);

    [[nodiscard]] const QString& url() const { return m_url; }

    [[nodiscard]] bool hovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_service;
    QString m_url;
    bool m_hovered = false;
};

/// Six tutorial topics in two rows of three, each with its playlists on Bilibili and on YouTube.
class TutorialPage : public JState
{
    Q_OBJECT
public:
    explicit TutorialPage(QWidget* parent = nullptr);

    /// The topics in their order: the title key's last part, which also names the playlists.
    [[nodiscard]] static QStringList topics();

    /// The name of a topic's picture.
    [[nodiscard]] static QString pictureOf(const QString& topic);

protected:
    void retranslate() override;
};

} // namespace orv
