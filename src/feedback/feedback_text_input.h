#pragma once

#include <QCache>
#include <QImage>
#include <QSet>
#include <QTextEdit>
#include <QTextObjectInterface>

namespace orv {

/// Draws a picture tag of a message input: the local file, 100 × 100, scaled to cover the box.
class FeedbackPictureObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int kObjectType = QTextFormat::UserObject + 39;
    static constexpr int kPathProperty = QTextFormat::UserProperty + 39;
    static constexpr int kSide = 100;

    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter,
                    const QRectF& rect,
                    QTextDocument* doc,
                    int posInDocument,
                    const QTextFormat& format) override;

    /// How many times a picture file was decoded.
    [[nodiscard]] int decodes() const { return m_decodes; }

private:
    /// The picture of `path` fitted to `box`, decoded at its first paint; null when it cannot be read.
    [[nodiscard]] QImage pictureFor(const QString& path, const QSize& box);

    /// Fitted pictures by path and size; each holds a cost of one.
    QCache<QString, QImage> m_pictures{32};
    int m_decodes = 0;
};

/// The message input of both feedback pages: its text is plain (`text()`), and every finished picture tag
/// in it, typed, pasted or added with the picture button, shows as one inline picture that the caret steps
/// over and that deletes as a whole. Pictures added with `addPicture` are remembered as picked.
class FeedbackTextInput : public QTextEdit
{
    Q_OBJECT
public:
    explicit FeedbackTextInput(QWidget* parent = nullptr);

    /// The plain text, each inline picture written back as its tag.
    [[nodiscard]] QString text() const;
    void setText(const QString& text);

    /// Appends the tag of `path` and puts the caret at the end.
    void addPicture(const QString& path);

    /// Whether `path` came from the picture button, not from typed or pasted text.
    [[nodiscard]] bool picked(const QString& path) const { return m_picked.contains(path); }

    /// How many inline pictures the input shows.
    [[nodiscard]] int pictureCount() const;

    /// What draws the inline pictures.
    [[nodiscard]] const FeedbackPictureObject& pictures() const { return *m_pictures; }

    void clearText();

private:
    void rebuild(const QString& text, qsizetype caret);
    void onContentsChanged();
    [[nodiscard]] qsizetype textOffset(int documentPosition) const;

    FeedbackPictureObject* m_pictures;
    QSet<QString> m_picked;
    bool m_rebuilding = false;
    bool m_rebuildQueued = false;
};

} // namespace orv
