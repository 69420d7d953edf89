#pragma once

#include <QLabel>
#include <QPointer>

class QNetworkReply;

namespace orv {

/// A picture loaded from an address (http or https, or a local file), fitted inside its box; when it
/// cannot be loaded, the error picture stands in its place.
class CacheWebImage : public QLabel
{
    Q_OBJECT
public:
    explicit CacheWebImage(const QString& address, QWidget* parent = nullptr);
    ~CacheWebImage() override;

    /// True once the address has been tried and failed.
    [[nodiscard]] bool failed() const { return m_failed; }

    /// The picture as loaded, unscaled; null until loaded.
    [[nodiscard]] QImage image() const { return loaded() ? m_image : QImage(); }

    [[nodiscard]] bool loaded() const { return !m_failed && !m_image.isNull(); }

signals:
    void finished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showImage(const QImage& image);
    void fail();

    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    bool m_failed = false;
};

} // namespace orv
