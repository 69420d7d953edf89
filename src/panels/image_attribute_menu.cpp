/*
 * Shows and edits the scaling mode, picture and size of the one selected picture. refresh stores
 * the panel context that the button handlers later read through context(), so it has to run before
 * a click can act. Scaling and picture changes go through PanelEdit, while the size reset writes
 * the frame itself and pushes its own undo action. Picking, copying and measuring a picture are
 * virtual steps, so a derived panel can swap them and keep the surrounding sequence.
 */
#include "panels/image_attribute_menu.h"

#include "base/log.h"
#include "base/screen_utils.h"
#include "editor/editor_session.h"
#include "model/el_image_style.h"
#include "render/picture_cache.h"
#include "store/file_utils.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orv {

namespace {

const char* const kChoiceCss = "QRadioButton{color:#1a1a1a;font-size:14px;spacing:6px;}"
                               "QRadioButton::indicator{width:20px;height:20px;border-radius:4px;"
                               "border:1px solid #cccccc;background:white;}"
                               "QRadioButton::indicator:checked{background:#fb4b42;border-color:#fb4b42;}";

const char* const kButtonCss = "QPushButton{background:white;border:1px solid #dddddd;border-radius:4px;"
                               "color:#1a1a1a;font-size:14px;}"
                               "QPushButton:pressed{background:#eeeeee;}";

QRadioButton* makeChoice(const QString& key, QWidget* parent)
{
    auto* choice = new QRadioButton(PropertyPanel::text(key), parent);
    choice->setObjectName(key);
    choice->setStyleSheet(QString::fromLatin1(kChoiceCss));
    return choice;
}

QPushButton* makeButton(const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(PropertyPanel::text(key), parent);
    button->setObjectName(key);
    button->setFixedHeight(34);
    button->setStyleSheet(QString::fromLatin1(kButtonCss));
    return button;
}

} // namespace

ImageAttributeMenu::ImageAttributeMenu(QWidget* parent)
    : ImageAttributeMenu(QStringLiteral("imageAttributeMenu"), parent)
{}

ImageAttributeMenu::ImageAttributeMenu(const QString& objectName, QWidget* parent)
    : PropertyPanel(parent)
    , m_equal(makeChoice(QStringLiteral("templateScalingEqual"), body()))
    , m_free(makeChoice(QStringLiteral("templateScalingFree"), body()))
    , m_change(makeButton(QStringLiteral("templateImageChange"), body()))
    , m_reset(makeButton(QStringLiteral("templateImageInitialize"), body()))
{
    setObjectName(objectName);
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));
    column->addWidget(buildLabel(QStringLiteral("templateScalingType"), body()));
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_equal);
    choices->addWidget(m_free);
    choices->addStretch();
    column->addLayout(choices);
    // clicked, unlike toggled, is not emitted by setChecked, so refresh can set the choice without
    // recording an edit.
    connect(m_equal, &QRadioButton::clicked, this, [this] { applyScale(0); });
    connect(m_free, &QRadioButton::clicked, this, [this] { applyScale(1); });

    column->addWidget(buildLabel(QStringLiteral("templateImage"), body()));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_change, 1);
    buttons->addWidget(m_reset, 1);
    column->addLayout(buttons);
    connect(m_change, &QPushButton::clicked, this, &ImageAttributeMenu::changeImage);
    // The path is read at click time, so it belongs to the element selected now. An element
    // without current content passes an empty path, which ends in the square default box.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        const ElDataPtr element = context().single();
        if (element && element->content && element->content->current)
            initializeImage(element->content->current->getDisplayContent());
        else if (element)
            initializeImage({});
    });
}

void ImageAttributeMenu::refresh(const PanelContext& data)
{
    // Kept before the early return, so that a selection without a picture also replaces the old
    // context.
    keep(data);
    const ElDataPtr element = data.single();
    const auto* style = element ? element->styleAs<ElImageStyle>() : nullptr;
    body()->setVisible(style != nullptr);
    if (!style)
        return;
    // The two choices are exclusive: checking one clears the other.
    QRadioButton* shown = style->isUniformScale() ? m_equal : m_free;
    const QSignalBlocker blocker(shown);
    shown->setChecked(true);
}

void ImageAttributeMenu::applyScale(int scale)
{
    const ElDataPtr element = context().single();
    if (!element || !element->styleAs<ElImageStyle>())
        return;
    // The edit receives the base style, hence the cast; a style of another kind is left as it is.
    PanelEdit::style(context(), element, [scale](ElStyle& style) {
        if (auto* image = dynamic_cast<ElImageStyle*>(&style))
            image->scale = scale;
    });
    context().changed();
}

void ImageAttributeMenu::changeImage()
{
    if (!context().session || !context().single())
        return;
    // The callback holds a guarded pointer, which turns null if the panel is destroyed while the
    // user is still choosing.
    QPointer<ImageAttributeMenu> self(this);
    pickPicture([self](std::optional<QString> path) {
        // The dialog may answer after the tab or the selection went away.
        if (!self || !path || !self->context().session || !self->context().single())
            return;
        // The copy comes first: if it fails, the element keeps its old picture and nothing is
        // recorded.
        if (const auto copied = self->copyIntoSet(self->context().setId(), *path))
            self->replacePicture(*copied);
    });
}

// Without a host the answer is none and comes at once, before this method returns, so the callback
// must cope with both an immediate and a later call.
void ImageAttributeMenu::pickPicture(std::function<void(std::optional<QString>)> done)
{
    if (context().host)
        context().host->pickImageFile(QStringLiteral("photo"), std::move(done));
    else
        done(std::nullopt);
}

std::optional<QString> ImageAttributeMenu::copyIntoSet(qint64 setId, const QString& path)
{
    auto copied = FileUtils::copyImageTemplateFolder(setId, path);
    if (!copied) {
        jLog(copied.error().message);
        return std::nullopt;
    }
    return std::move(copied).value();
}

void ImageAttributeMenu::replacePicture(const QString& storedPath)
{
    PanelEdit::content(context(), context().single(), [&storedPath](ElData& element) {
        element.content->setContent(Content(storedPath));
    });
    context().changed();
}

void ImageAttributeMenu::initializeImage(const QString& path)
{
    EditorSession* session = context().session;
    const ElDataPtr element = context().single();
    if (!session || !element)
        return;
    const QString stored = measuredPath(path);
    const auto file = stored.isEmpty() ? std::nullopt : FileUtils::getFile(stored);
    // Equal sides remain when there is no file, which gives a 20 by 20 mm box.
    QSizeF picture(1, 1);
    if (file && QFileInfo(*file).isFile()) {
        // Decoded upright: orientations 5 to 8 come out with their sides exchanged.
        const QImage image = PictureCache::load(*file);
        // Stops before anything is touched; the width test also keeps the division below from
        // dividing by zero.
        if (image.isNull() || image.width() <= 0)
            return;
        picture = image.size();
    }
    session->activate();
    const double width = kResetWidthMm * ScreenUtils::mm1();
    // A picture of 400 by 300 pixels gives 20 by 15 mm, and a turned element then gets 15 by 20.
    QSizeF size(width, width * picture.height() / picture.width());
    // A turned element's frame holds its own sides crosswise.
    if (element->style && element->style->isVertical())
        size.transpose();
    // Taken before the frame is written, since the undo action needs both the old and the new box.
    const ElementBox before = ElementBox::of(*element);
    element->frame->size = size;
    const ElementBox after = ElementBox::of(*element);
    context().changed();
    // The new size is already in the frame when the action is pushed. An unchanged box pushes
    // none, so a second reset in a row adds no undo step.
    if (after != before)
        session->push(std::make_unique<ScaleAction>(element, before, after));
}

} // namespace orv
