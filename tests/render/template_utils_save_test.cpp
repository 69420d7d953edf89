#include "render/template_utils_save.h"

#include "base/template_utils_display.h"
#include "base/time_utils.h"
#include "model/el_data.h"
#include "model/template_set.h"
#include "render/image_utils.h"
#include "render/palette.h"
#include "render_fixture.h"
#include "store/file_utils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr qint64 kSetId = 1700000000123;

class TemplateUtilsSaveTest : public test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        ASSERT_TRUE(m_root.isValid());
        FileUtils::setRoot(m_root.path());
        set = TemplateSet::create(kSetId, QStringLiteral("Shelf"), 400, 240, 1, 1);
    }

    std::vector<ElDataPtr> lines(int count) const
    {
        std::vector<ElDataPtr> elements;
        for (int i = 0; i < count; ++i)
            elements.push_back(ElData::line(10 + i, 10));
        return elements;
    }

    QString absolute(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }

    QString templateFile() const
    {
        return absolute(QStringLiteral("Velmora/tempaltes/t%1/v_%1Shelf.vtemplate").arg(kSetId));
    }

    TemplateSet set;

private:
    QTemporaryDir m_root;
};

TEST_F(TemplateUtilsSaveTest, FiftyElementsStayInTheRowAndFiftyOneGoToAFileAndBack)
{
    // Each save is one call: a set that once needed a template file and no longer does must not keep
    // pointing at it, or the edits are lost on reopen.
    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(50), QPointF(0, 0)).ok());
    EXPECT_FALSE(set.templateFilePath.has_value());
    EXPECT_EQ(set.toDb().value(QStringLiteral("save_local")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(templateFile()));

    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(51), QPointF(0, 0)).ok());
    ASSERT_TRUE(set.templateFilePath.has_value());
    EXPECT_EQ(*set.templateFilePath, QStringLiteral("Velmora/tempaltes/t%1/v_%1Shelf.vtemplate").arg(kSetId));
    const QVariantMap row = set.toDb();
    EXPECT_EQ(row.value(QStringLiteral("save_local")).toInt(), 1);
    ASSERT_TRUE(QFile::exists(templateFile()));

    // The row read back through its file holds all 51 elements.
    const auto readFile = [this](const QString& relative) -> std::optional<QByteArray> {
        QFile file(absolute(relative));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    const auto reread = TemplateSet::fromDb(row, TemplateSource::Create, readFile);
    ASSERT_TRUE(reread.ok()) << reread.error().message.toStdString();
    EXPECT_EQ(reread->templates.front().elements.size(), 51u);

    // A set read back does not know its file; the editor's next save decides again and writes a file, so
    // the row keeps pointing at a file instead of taking the pages. The row still names the old file until
    // it is switched: the new pages go beside it, never over it.
    TemplateSet reopened = *reread;
    EXPECT_FALSE(reopened.templateFilePath.has_value());
    ASSERT_TRUE(TemplateUtils::storePages(reopened).ok());
    const QVariantMap resaved = reopened.toDb();
    EXPECT_EQ(resaved.value(QStringLiteral("save_local")).toInt(), 1);
    EXPECT_EQ(*reopened.templateFilePath,
              QStringLiteral("Velmora/tempaltes/t%1/v_%1Shelf_1.vtemplate").arg(kSetId));
    ASSERT_TRUE(QFile::exists(templateFile()));
    const auto both = TemplateSet::fromDb(resaved, TemplateSource::Create, readFile);
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both->templates.front().elements.size(), 51u);

    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(50), QPointF(0, 0)).ok());
    EXPECT_FALSE(set.templateFilePath.has_value());
    const auto shrunk = TemplateSet::fromDb(set.toDb(), TemplateSource::Create, readFile);
    ASSERT_TRUE(shrunk.ok());
    EXPECT_EQ(shrunk->templates.front().elements.size(), 50u);
}

TEST_F(TemplateUtilsSaveTest, SavingMovesTheFramesByTheOffset)
{
    auto elements = lines(60);
    const double x = elements.front()->frame->x;
    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, elements, QPointF(5, 3)).ok());
    EXPECT_EQ(set.templates.front().elements.size(), 60u);
    EXPECT_TRUE(TemplateUtils::needsTemplateFile(set));
    EXPECT_EQ(elements.front()->frame->x, x - 5);
}

TEST_F(TemplateUtilsSaveTest, ThumbnailCropCoversTheLabelAtPixelRatioTwo)
{
    const auto crop = TemplateUtils::thumbnailCrop(60, 100, 12.7, 30.2);
    EXPECT_EQ((std::array{crop.x, crop.y, crop.width, crop.height}), (std::array{25, 60, 202, 122}));

    Palette canvas(QSizeF(200, 150));
    canvas.add([](QPainter& p) { p.fillRect(QRectF(0, 0, 200, 150), Qt::white); });
    const auto capture =
            ImageUtils::getBitmapFromContext([&](QPainter& p) { canvas.paint(p); }, canvas.size());
    ASSERT_TRUE(capture.has_value());
    EXPECT_EQ(QImage::fromData(TemplateUtils::cropThumbnail(*capture, 60, 100, 12, 30)).size(),
              QSize(202, 122));
    EXPECT_EQ(QImage::fromData(TemplateUtils::cropThumbnail(*capture, 60, 100, 0, 0)).size(),
              QSize(400, 300));
    // A capture that does not decode is kept as it is.
    EXPECT_EQ(TemplateUtils::cropThumbnail("junk", 60, 100, 12, 30), QByteArray("junk"));
}

// The old thumbnail was deleted before the row naming the new one was written: a kill or a failed save in
// between left the row naming a file that was gone. The catalogue now removes it after its commit.
TEST_F(TemplateUtilsSaveTest, ANewThumbnailGoesBesideTheOldOneUnderANameNoFileHas)
{
    Palette canvas(QSizeF(120, 80));
    canvas.add([](QPainter& p) { p.fillRect(QRectF(0, 0, 120, 80), Qt::white); });
    // Two saves within one millisecond.
    const TimeUtils::ScopedClock clock(1700000000000000);
    const auto first = TemplateUtils::createThumbnail(set, canvas, 60, 100, 10, 10);
    ASSERT_TRUE(first.ok());
    set.thumbnail = *first;
    const auto second = TemplateUtils::createThumbnail(set, canvas, 60, 100, 10, 10);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*first, QStringLiteral("Velmora/tempaltes/t%1/thumb_1700000000000.png").arg(kSetId));
    EXPECT_EQ(*second, QStringLiteral("Velmora/tempaltes/t%1/thumb_1700000000000_1.png").arg(kSetId));
    EXPECT_TRUE(QFile::exists(absolute(*first)));
    ASSERT_TRUE(QFile::exists(absolute(*second)));
    EXPECT_EQ(QImage(absolute(*second)).size(), QSize(202, 122));

    // A save that does not reach the catalogue takes its new files back and names the old ones again.
    set.templateFilePath.reset();
    const TemplateUtils::SavedFiles before{set.thumbnail, set.templateFilePath};
    set.thumbnail = *second;
    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(51), QPointF(0, 0)).ok());
    const QString file = absolute(*set.templateFilePath);
    ASSERT_TRUE(QFile::exists(file));
    TemplateUtils::discardNewFiles(set, before);
    EXPECT_EQ(set.thumbnail, first.value());
    EXPECT_FALSE(set.templateFilePath);
    EXPECT_FALSE(QFile::exists(absolute(*second)));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(absolute(*first)));
}

TEST_F(TemplateUtilsSaveTest, PageBitmapsHaveOnePixelPerDot)
{
    struct Case
    {
        const char* name;
        int widthDots;
        int heightDots;
        int format;
        const char* suffix;
    };

    const Case cases[] = {
            {"50 × 30 mm", 400, 240, 3, ".png"},
            {"100 × 60 mm", 800, 480, 3, ".png"},
            {"25 × 15 mm as JPEG", 200, 120, 4, ".jpg"},
            {"odd dot counts", 203, 97, 3, ".png"},
    };
    const double mm1 = ScreenUtils::mm1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Template label = Template::create(kSetId, c.widthDots, c.heightDots, 1, 1);
        const auto path = TemplateUtils::getBitmapFromTemplate(label, 0, c.format);
        ASSERT_TRUE(path.ok()) << path.error().message.toStdString();
        EXPECT_EQ(*path,
                  QStringLiteral("Velmora/tempaltes/t%1/_%1%2").arg(kSetId).arg(QLatin1String(c.suffix)));
        EXPECT_EQ(QImage(absolute(*path)).size(), QSize(c.widthDots, c.heightDots));
    }
    // The render changed neither the canvas scale nor anyone's capture quality.
    EXPECT_EQ(ScreenUtils::mm1(), mm1);
    EXPECT_EQ(ImageUtils::captureQuality(), 100);
}

TEST_F(TemplateUtilsSaveTest, SavingAnImageReplacesTheDestinationAndRemovesTheSource)
{
    Template label = Template::create(kSetId, 80, 40, 1, 1);
    const auto source = TemplateUtils::getBitmapFromTemplate(label, 0, 3);
    ASSERT_TRUE(source.ok());
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("label.png"));
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const auto moved = TemplateUtils::saveTemplateImage(*source, destination);
    ASSERT_TRUE(moved.ok());
    EXPECT_TRUE(*moved);
    EXPECT_EQ(QImage(destination).size(), QSize(80, 40));
    EXPECT_FALSE(QFile::exists(absolute(*source)));

    const auto missing = TemplateUtils::saveTemplateImage(*source, destination);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(*missing);
    EXPECT_EQ(QImage(destination).size(), QSize(80, 40));
}

TEST_F(TemplateUtilsSaveTest, ChangingTheScaleCopiesEveryPage)
{
    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(3), QPointF(0, 0)).ok());
    const TElement& first = set.templates.front().elements.front();
    const auto doubled = TemplateUtils::changeTemplateSet(set, 2);
    ASSERT_TRUE(doubled.ok());
    EXPECT_EQ((std::array{doubled->width, doubled->height}), (std::array{800, 480}));
    EXPECT_EQ((std::array{doubled->templates.front().width, doubled->templates.front().height}),
              (std::array{800, 480}));
    const TElement& scaled = doubled->templates.front().elements.front();
    EXPECT_EQ(scaled.width, first.width * 2);
    EXPECT_EQ(scaled.startX, first.startX * 2);

    const auto same = TemplateUtils::changeTemplateSet(set, 1);
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(same->templates.front().elements.size(), 3u);
    EXPECT_EQ(same->templates.front().elements.front().width, first.width);
}

TEST_F(TemplateUtilsSaveTest, ACopyOfASetWhoseTemplateFileIsGoneIsAnError)
{
    // A print run on such a copy would print blank labels.
    ASSERT_TRUE(TemplateUtils::saveElWidgets2TemplateSet(set, lines(51), QPointF(0, 0)).ok());
    ASSERT_TRUE(TemplateUtils::changeTemplateSet(set, 1).ok());
    ASSERT_TRUE(QFile::remove(templateFile()));
    const auto copy = TemplateUtils::changeTemplateSet(set, 1);
    ASSERT_FALSE(copy.ok());
    EXPECT_TRUE(copy.error().message.contains(QStringLiteral("v_%1Shelf.vtemplate").arg(kSetId)));
}

} // namespace
} // namespace orv
