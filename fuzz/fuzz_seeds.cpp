// Writes the seed inputs of every fuzz target into the folder given as the only argument: real template
// sets, style strings and a catalogue file as the program itself writes them.
#include "base/template_utils_display.h"
#include "fuzz_support.h"
#include "model/el_barcode_style.h"
#include "model/el_data.h"
#include "model/el_qr_code_style.h"
#include "model/el_style_factory.h"
#include "model/template_file.h"
#include "model/template_set.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace orv;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

CustomData part(int from, const QString& content)
{
    CustomData p;
    p.from = from;
    p.content = content;
    p.length = 4;
    p.transNum = 1;
    p.transType = 1;
    return p;
}

TemplateSet sampleSet()
{
    std::vector<ElDataPtr> elements = {
            ElData::text(8, 8, {Content(QStringLiteral("Label"))}),
            ElData::barcode(8, 40, {Content(QStringLiteral("ORV-0042"))}),
            ElData::qr(120, 8, {Content(QStringLiteral("https://example.org/?id=1"))}),
            ElData::date(8, 90),
            ElData::table(120, 90),
            ElData::shape(200, 8),
            ElData::line(200, 60),
            ElData::lineSegment(200, 80),
    };
    elements[1]->styleAs<ElBarcodeStyle>()->barcodeType = 20;
    elements[2]->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kDataMatrix;
    TemplateSet set = TemplateSet::create(1700000000000, QStringLiteral("Seed"), 400, 240, 1, 2);
    Template& page = set.templates.front();
    for (const ElDataPtr& element : elements) {
        if (auto stored = ElData::toTElementIfNeeded(*element, TemplateUtils::display2PrintRatio()))
            page.elements.push_back(*stored);
    }
    // A serial number and a quote of the first element.
    TElement serial = page.elements.front();
    serial.id += 1000;
    serial.contents = {Content(
            QString(),
            std::vector<CustomData>{part(0, QStringLiteral("No. ")), part(1, QStringLiteral("0001"))})};
    TElement quote = serial;
    quote.id += 1;
    quote.contents = {
            Content(QString(), std::vector<CustomData>{part(2, QString::number(page.elements.front().id))})};
    page.elements.push_back(serial);
    page.elements.push_back(quote);
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    fuzz::initApplication();
    const QString root = QString::fromLocal8Bit(argv[1]);
    const TemplateSet set = sampleSet();
    write(root + QStringLiteral("/template/set.json"), set.toJsonText());
    write(root + QStringLiteral("/page/set.json"), set.toJsonText());

    for (int code = 0; code < kElementTypeCount; ++code) {
        const auto kind = elementTypeFromCode(code);
        if (!kind)
            continue;
        QByteArray seed(1, static_cast<char>(code));
        seed += getStyle(*kind)->toStyle().toUtf8();
        write(root + QStringLiteral("/style/kind%1").arg(code), seed);
    }
    for (const TElement& element : set.templates.front().elements) {
        if (element.style)
            write(root + QStringLiteral("/style/element%1").arg(element.type),
                  QByteArray(1, static_cast<char>(element.type)) + element.style->toUtf8());
    }

    const char* contents[] = {
            "ORV-0042", "4006381333931", "15400141288763", "12345", "A1234B", "Łodz", "0000"};
    for (int pick = 0; pick < 22; ++pick) {
        for (const char* content : contents) {
            QByteArray seed;
            seed += static_cast<char>(pick);
            seed += static_cast<char>(7);
            seed += content;
            write(root
                          + QStringLiteral("/encoder/%1_%2")
                                    .arg(pick)
                                    .arg(QString::fromUtf8(QByteArray(content).toHex())),
                  seed);
        }
    }

    // A catalogue with a folder and two sets, as the program writes it.
    const QString work = root + QStringLiteral("/.catalogue");
    FileUtils::setRoot(work + QStringLiteral("/Documents"));
    {
        TemplateDbHelper db(work);
        db.opened().waitForFinished();
        db.save(TemplateFile::createTemplateSet(
                        1, QStringLiteral("One"), QStringLiteral("0"), 400, 240, 1, 1))
                .waitForFinished();
        db.save(set, TemplateSource::Create).waitForFinished();
        db.save(set, TemplateSource::ShareToMe).waitForFinished();
        db.save(TemplateFile::createDirectory(
                        QStringLiteral("f1"), 3, QStringLiteral("Folder"), QStringLiteral("0"), 1, 1))
                .waitForFinished();
    }
    QFile catalogue(work + QLatin1Char('/') + QLatin1String(TemplateDbHelper::kFileName));
    if (catalogue.open(QIODevice::ReadOnly))
        write(root + QStringLiteral("/catalogue/catalogue.db"), catalogue.readAll());
    QDir(work).removeRecursively();
    return 0;
}
