/*
 * Tests the image and logo panels: fitting the box to the picture, replacing the picture's file
 * and choosing the scaling. Files are written under the fixture's documents folder and elements
 * hold the path relative to it, so the element, the file on disk and the undo history can be
 * compared. The answer of the file dialog is queued in host.paths, and an empty queue acts as a
 * cancelled dialog. Buttons are looked up in the first shown panel, so a picture has to be
 * selected before clickButton() is called.
 */
#include "model/el_image_style.h"
#include "model/exif_jpeg.h"
#include "model/picture_files.h"
#include "panel_fixture.h"
#include "panels/image_attribute_menu.h"
#include "panels/logo_attribute_menu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace orv::test {
namespace {

class ImageLogoMenusTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        FileUtils::setResourceBaseAddress(QStringLiteral("https://res.example.com/"));
        PictureFiles::install({FileUtils::getFile, FileUtils::createMaterialFileName});
    }

    void TearDown() override
    {
        // Takes the static settings of SetUp() back in reverse order, before the base class tears
        // down, so they do not carry over into other tests.
        PictureFiles::install({});
        FileUtils::setResourceBaseAddress({});
        PanelFixture::TearDown();
    }

    /// Writes `bytes` at a stored path under the documents folder; answers the stored path.
    QString store(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = documents() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The file
        // closes when the function ends, so the bytes are on disk before the caller goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return relative;
    }

    // The pixels are plain gray, since the tests depend on the size alone.
    static QByteArray png(QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    // Turns millimetres into frame units, so that expected boxes can be written in millimetres.
    [[nodiscard]] double mm(double millimetres) const { return millimetres * session->mm1(); }

    /// The newest entry of the undo stack.
    [[nodiscard]] const IAction* newest() const
    {
        const ActionStack& stack = session->actionStack();
        return stack.size() > 0 ? stack.at(0) : nullptr;
    }

    /// Exactly one action of `kind` was pushed over `mark` (the stack keeps ten entries, so sizes tell
    /// nothing in a long test).
    void expectOneStep(const IAction* mark, const QString& kind) const
    {
        const ActionStack& stack = session->actionStack();
        // The entry that was newest before must now lie directly under the new one. That tells one
        // push from none or two even when the history holds ten entries before and after. A null
        // mark stands for an empty history, where one entry is enough.
        ASSERT_GE(stack.size(), mark ? 2 : 1);
        EXPECT_TRUE(stack.at(0)->toString().startsWith(kind)) << stack.at(0)->toString().toStdString();
        if (mark) {
            EXPECT_EQ(stack.at(1), mark);
        }
    }

    [[nodiscard]] static QRectF box(const ElDataPtr& element)
    {
        return {element->frame->x, element->frame->y, element->frame->width(), element->frame->height()};
    }

    [[nodiscard]] static QString shownPath(const ElDataPtr& element)
    {
        return element->content->current->content.value_or(QString());
    }

    /// Places a picture element whose box is not the picture's, so that a reset has something to do.
    ElDataPtr placePicture(ElementType type, const QString& path, QSizeF box = QSizeF(100, 50))
    {
        ElDataPtr element =
                type == ElementType::Logo ? ElData::logo(30, 40, path) : ElData::image(30, 40, path);
        // Set before place(), so the unfitting box is the element's starting state and not an undo
        // step.
        element->frame->size = box;
        return place(element);
    }

    void clickButton(const QString& name)
    {
        QWidget* panel = page->shownPanels().front();
        click(child<QPushButton>(panel, name));
        settle();
    }
};

// Both kinds have a single panel of their own, and looking up the other kind's panel gives null.
TEST_F(ImageLogoMenusTest, EachPictureKindShowsItsPanel)
{
    place(ElData::image(0, 0, store(QStringLiteral("Velmora/a.png"), png(QSize(10, 10)))));
    ASSERT_EQ(page->shownPanels().size(), 1U);
    EXPECT_NE(shown<ImageAttributeMenu>(), nullptr);
    EXPECT_EQ(shown<LogoAttributeMenu>(), nullptr);

    session->deleteSelection();
    place(ElData::logo(0, 0, QStringLiteral("Velmora/a.png")));
    ASSERT_EQ(page->shownPanels().size(), 1U);
    EXPECT_NE(shown<LogoAttributeMenu>(), nullptr);
}

// The reset makes the box 20 mm wide at the proportions of the picture as it is shown: orientations 5 to 8
// keep the picture turned by a quarter, so its sides swap.
TEST_F(ImageLogoMenusTest, ResetFitsTheBoxToThePictureInOneStep)
{
    struct Case
    {
        QString name;
        QByteArray bytes;                 // empty: the file is deleted before the reset
        std::optional<QSizeF> expectedMm; // none: the box stays and nothing is recorded
        int rotation = 0;
    };

    // The height follows from the 20 mm and the proportions: 400 × 300 gives 20 * 300 / 400 = 15
    // mm. A missing file is fitted as a square of 20 mm, whereas a file that exists but cannot be
    // read as a picture leaves the box alone.
    std::vector<Case> cases = {
            {QStringLiteral("plain.png"), png(QSize(400, 300)), QSizeF(20, 15)},
            {QStringLiteral("missing.png"), {}, QSizeF(20, 20)},
            {QStringLiteral("broken.png"), QByteArray("not a picture"), std::nullopt},
            // A turned element's frame holds its sides crosswise.
            {QStringLiteral("turned.png"), png(QSize(400, 300)), QSizeF(15, 20), 90},
    };
    // All eight files hold 400 × 300 pixels. From orientation 5 on the picture is shown 300 wide
    // and 400 high, so the height becomes 20 * 400 / 300, about 26.67 mm.
    for (quint16 orientation = 1; orientation <= 8; ++orientation) {
        cases.push_back({QStringLiteral("o%1.jpg").arg(orientation),
                         jpegWithOrientation(orientation, QSize(400, 300)),
                         orientation >= 5 ? QSizeF(20, 20.0 * 400 / 300) : QSizeF(20, 15)});
    }

    for (const ElementType type : {ElementType::Image, ElementType::Logo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString() + (type == ElementType::Logo ? " logo" : " image"));
            // A row without bytes first gets a small picture, so the element is placed while its
            // file exists; the file goes just before the reset.
            const QString path = store(QStringLiteral("Velmora/pictures/") + c.name,
                                       c.bytes.isEmpty() ? png(QSize(10, 10)) : c.bytes);
            const ElDataPtr element = placePicture(type, path);
            element->style->rotation = c.rotation;
            ASSERT_EQ(shownPath(element), path);
            if (c.bytes.isEmpty()) {
                ASSERT_TRUE(QFile::remove(documents() + QLatin1Char('/') + path));
            }
            const QRectF before = box(element);
            const IAction* mark = newest();

            clickButton(QStringLiteral("templateImageInitialize"));

            if (!c.expectedMm) {
                EXPECT_EQ(box(element), before);
                EXPECT_EQ(newest(), mark);
            } else {
                const QSizeF expected(mm(c.expectedMm->width()), mm(c.expectedMm->height()));
                EXPECT_NEAR(element->frame->width(), expected.width(), 1e-9);
                EXPECT_NEAR(element->frame->height(), expected.height(), 1e-9);
                // The upper left corner is the fixed point: x and y stay, and the fit changes
                // width and height alone.
                EXPECT_EQ(box(element).topLeft(), before.topLeft());
                expectOneStep(mark, QStringLiteral("ScaleAction"));
                // Held across undo and redo. The last check needs redo to bring back this same
                // action object and the second reset to put nothing above it.
                const IAction* step = newest();
                session->undo();
                EXPECT_EQ(box(element), before);
                session->redo();
                EXPECT_NEAR(element->frame->height(), expected.height(), 1e-9);
                // A second reset finds the box already fitted.
                clickButton(QStringLiteral("templateImageInitialize"));
                EXPECT_EQ(newest(), step);
            }
            session->deleteSelection();
            settle();
        }
    }
}

// The star has a cached file of 300 × 600, which gives 20 × 40 mm. The moon has none and gets the
// 20 mm square of a missing file.
TEST_F(ImageLogoMenusTest, LogoWithAMaterialAddressIsMeasuredFromItsDownload)
{
    // The material's download is cached under its material name.
    store(QStringLiteral("Velmora/materials/materiallogos/star.png"), png(QSize(300, 600)));
    const ElDataPtr logo = placePicture(ElementType::Logo, {});
    const auto measure = [&](const QString& address) {
        // The address and the box are written directly, not through undo steps. Starting from 100
        // × 50 again keeps the result of one measurement from passing as that of the next.
        logo->content->setContent(Content(address));
        logo->frame->size = QSizeF(100, 50);
        clickButton(QStringLiteral("templateImageInitialize"));
        // Back to millimetres. QSizeF compares approximately, so the rounding from multiplying and
        // dividing by mm1() does not fail the check.
        return QSizeF(logo->frame->width() / session->mm1(), logo->frame->height() / session->mm1());
    };
    EXPECT_EQ(measure(QStringLiteral("https://res.example.com/logos/star.png")), QSizeF(20, 40));
    EXPECT_EQ(measure(QStringLiteral("https://res.example.com/logos/moon.png")), QSizeF(20, 20));
}

// The chosen file lies outside the documents folder, and the element must end up with the path of
// a copy in the set's own folder, not with the original's.
TEST_F(ImageLogoMenusTest, ChangePictureCopiesTheFileIntoTheSetFolderAsOneStep)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString chosen = outside.filePath(QStringLiteral("turned.jpg"));
    {
        // The inner block closes the file, so its bytes are complete on disk before the panel
        // copies it.
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegWithOrientation(6, QSize(200, 100)));
    }
    const QString old = store(QStringLiteral("Velmora/old.png"), png(QSize(40, 40)));
    const ElDataPtr image = placePicture(ElementType::Image, old);
    const QRectF frame = box(image);
    const int depth = undoSize();
    const IAction* mark = newest();

    // Cancelled, and a file that cannot be copied: nothing changes.
    clickButton(QStringLiteral("templateImageChange"));
    // The click above found no path waiting and counts as cancelled. This path names a file that
    // was not written, so the copying fails.
    host.paths << outside.filePath(QStringLiteral("gone.jpg"));
    clickButton(QStringLiteral("templateImageChange"));
    EXPECT_EQ(shownPath(image), old);
    EXPECT_EQ(undoSize(), depth);

    host.paths << chosen;
    clickButton(QStringLiteral("templateImageChange"));
    const QString copy = shownPath(image);
    EXPECT_TRUE(copy.startsWith(FileUtils::getTemplateSetDirPath(7) + QStringLiteral("/image")))
            << copy.toStdString();
    QFile copied(documents() + QLatin1Char('/') + copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    QFile source(chosen);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The copy is equal byte for byte, so the orientation stored in the JPEG comes along instead
    // of being worked into turned pixels.
    EXPECT_EQ(copied.readAll(), source.readAll());
    // The box stays until the user resets it.
    EXPECT_EQ(box(image), frame);
    ASSERT_EQ(undoSize(), depth + 1);
    expectOneStep(mark, QStringLiteral("ContentAction"));

    // Undo and redo switch between the paths; the copy stays on disk.
    session->undo();
    settle();
    EXPECT_EQ(shownPath(image), old);
    // Redo puts the path of the copy back, so the file has to outlast the undo.
    EXPECT_TRUE(QFileInfo::exists(copied.fileName()));
    session->redo();
    settle();
    EXPECT_EQ(shownPath(image), copy);

    // The reset reads the new picture upright: 100 × 200.
    clickButton(QStringLiteral("templateImageInitialize"));
    // Orientation 6 shows the 200 × 100 pixels turned, so the height is 20 * 200 / 100 = 40 mm.
    // Without the turn it would be 10.
    EXPECT_NEAR(image->frame->height(), mm(40), 1e-9);
}

// A logo is chosen by a stored path relative to the documents folder, where the image test queues
// a full path. The material is still copied into the set's folder, so the element does not point
// at the shared file.
TEST_F(ImageLogoMenusTest, ChangeLogoTakesTheMaterialAndCopiesIt)
{
    const QString material = store(QStringLiteral("Velmora/materials/material/a.png"), png(QSize(30, 30)));
    const QString old = store(QStringLiteral("Velmora/old.png"), png(QSize(40, 40)));
    const ElDataPtr logo = placePicture(ElementType::Logo, old);
    const int depth = undoSize();

    host.paths << material;
    clickButton(QStringLiteral("templateImageChange"));
    const QString copy = shownPath(logo);
    EXPECT_TRUE(copy.startsWith(FileUtils::getTemplateSetDirPath(7) + QStringLiteral("/image")))
            << copy.toStdString();
    EXPECT_TRUE(QFileInfo::exists(documents() + QLatin1Char('/') + copy));
    EXPECT_EQ(undoSize(), depth + 1);

    // A material outside the program's folders is refused.
    host.paths << QStringLiteral("/etc/hostname");
    // The refusal changes neither the path nor the history, so the undo below still takes back the
    // first change and returns to the old picture.
    clickButton(QStringLiteral("templateImageChange"));
    EXPECT_EQ(shownPath(logo), copy);
    EXPECT_EQ(undoSize(), depth + 1);
    session->undo();
    EXPECT_EQ(shownPath(logo), old);
}

// The buttons stand for scale 0 (equal) and 1 (free). Their pointers are fetched once and read
// again after edits and undo, so a refresh must update these buttons and not replace them.
TEST_F(ImageLogoMenusTest, ScalingChoiceIsOneStepEach)
{
    const ElDataPtr image =
            placePicture(ElementType::Image, store(QStringLiteral("Velmora/a.png"), png(QSize(8, 8))));
    auto* menu = shown<ImageAttributeMenu>();
    ASSERT_NE(menu, nullptr);
    auto* equal = child<QRadioButton>(menu, QStringLiteral("templateScalingEqual"));
    auto* free = child<QRadioButton>(menu, QStringLiteral("templateScalingFree"));
    ASSERT_TRUE(equal->isChecked());
    const int depth = undoSize();

    // The choice already shown records nothing.
    click(equal);
    settle();
    EXPECT_EQ(undoSize(), depth);

    click(free);
    settle();
    EXPECT_EQ(image->styleAs<ElImageStyle>()->scale, 1);
    EXPECT_TRUE(free->isChecked());
    click(equal);
    settle();
    EXPECT_EQ(image->styleAs<ElImageStyle>()->scale, 0);
    EXPECT_EQ(undoSize(), depth + 2);

    // The first undo goes back to free and not to the start, which shows that the two clicks were
    // not merged into one step.
    session->undo();
    settle();
    EXPECT_EQ(image->styleAs<ElImageStyle>()->scale, 1);
    EXPECT_TRUE(free->isChecked());
    session->undo();
    settle();
    EXPECT_TRUE(equal->isChecked());
}

} // namespace
} // namespace orv::test
