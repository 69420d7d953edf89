// Writes the seed inputs of every fuzz target into the folder given as the only argument: real template
// sets, style strings and a catalogue file as the program itself writes them.
#include "base/template_utils_display.h"
#include "cloud/share_code_manager.h"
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

// Builds sample data in memory and stores it as files, one subfolder for each kind of input. The
// set from sampleSet feeds the template, page, style, reply and catalogue seeds, so changing it
// alters all five. Seeds follow the byte layout their targets take apart: a kind byte before a
// reply body or style text, pick and options bytes before encoder content. The catalogue comes
// from running a real TemplateDbHelper in a scratch folder and copying the file it leaves.
void write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the parent path is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // WriteOnly truncates, so a second write to the same path replaces the first. A failed open
    // writes nothing and is not reported to the caller.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Only from and content vary; the remaining fields get the same values for every part. In
// sampleSet, from 0 carries fixed text, 1 the number of the serial and 2 the id of the quoted
// element.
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

// Makes a one-page sample with one element from each factory call below, plus two text elements
// whose contents are built from parts. Elements are made in display units and converted to their
// stored form before they join the page.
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
    // Indexes 1 and 2 are the barcode and the QR code in the list above. Reordering that list
    // would ask another element for the wrong style.
    elements[1]->styleAs<ElBarcodeStyle>()->barcodeType = 20;
    elements[2]->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kDataMatrix;
    TemplateSet set = TemplateSet::create(1700000000000, QStringLiteral("Seed"), 400, 240, 1, 2);
    // A reference into set, so the elements pushed below end up in the returned value.
    Template& page = set.templates.front();
    for (const ElDataPtr& element : elements) {
        // The conversion may yield nothing, and such an element is left out of the page.
        if (auto stored = ElData::toTElementIfNeeded(*element, TemplateUtils::display2PrintRatio()))
            page.elements.push_back(*stored);
    }
    // A serial number and a quote of the first element.
    TElement serial = page.elements.front();
    // The copy still has the first element's id, so it is shifted to stay distinct. If that id
    // were 5, the serial would get 1005 and the quote, copied from the serial and raised by one,
    // 1006.
    serial.id += 1000;
    serial.contents = {Content(
            QString(),
            std::vector<CustomData>{part(0, QStringLiteral("No. ")), part(1, QStringLiteral("0001"))})};
    TElement quote = serial;
    quote.id += 1;
    // Names its target by id, written as text because content is a string. The front element is
    // still the original label, since the copies are appended behind it.
    quote.contents = {
            Content(QString(), std::vector<CustomData>{part(2, QString::number(page.elements.front().id))})};
    page.elements.push_back(serial);
    page.elements.push_back(quote);
    return set;
}

using Json = nlohmann::ordered_json;

// One reply seed: the kind byte of fuzz_reply, then the body as the local label service fake answers it.
void writeReply(const QString& root, const char* name, int kind, const Json& body)
{
    // fuzz_reply takes this byte modulo 17, so kinds 0 to 16 reach the branch of the same number.
    write(root + QStringLiteral("/reply/") + QLatin1String(name),
          QByteArray(1, static_cast<char>(kind)) + QByteArray::fromStdString(body.dump()));
}

// The message follows from the code: 0 gives success, anything else refused. The data is stored
// either way, so a refusal is written by passing nullptr, as with code 1003 below.
Json envelope(const Json& data, int code = 0)
{
    return Json{{"code", code}, {"message", code == 0 ? "success" : "refused"}, {"data", data}};
}

// The replies of the cloud fakes the tests run, one per record the pages read, with their refusals.
void writeReplySeeds(const QString& root)
{
    // The nullptr fields become JSON null, which gives the reader keys that are present but hold
    // no value.
    const Json user = {{"username", "someone@example.com"},
                       {"nickname", nullptr},
                       {"headimgurl", nullptr},
                       {"openId", nullptr},
                       {"token", "tok-3-5f4dcc3b5aa765d61d8327deb882cf99"},
                       {"vendorId", "v-1"},
                       {"role", {{"roleId", "2"}, {"roleName", "user"}, {"display", true}}}};
    writeReply(root, "user", 0, envelope(user));
    // Refusals use the kind of an ordinary user reply, so they take the same path through the
    // envelope as a successful one.
    writeReply(root, "refused", 0, envelope(nullptr, 1003));
    writeReply(root, "expired", 0, envelope(nullptr, 999));
    const Json netTemplate = {{"id", "pub-1"},
                              {"group", 1},
                              {"type", 11},
                              {"typeName", "Shelf"},
                              {"name", "Shelf label"},
                              {"thumbnail", ""},
                              {"url", "https://localhost:4433/files/pub-1.json"},
                              {"fileSize", 2048},
                              {"description", nullptr},
                              {"tags", nullptr},
                              {"createTime", 1700000000000},
                              {"createTimeDisplay", "2023-11-14"},
                              {"width", 50},
                              {"height", 30},
                              {"colNum", 1}};
    // The same record twice gives a list with more than one entry. The single form below goes to
    // the record reader of the same type.
    writeReply(root, "templates", 1, envelope(Json::array({netTemplate, netTemplate})));
    writeReply(root, "template", 2, envelope(netTemplate));
    // Json::array is spelled out because nlohmann's library reads a brace list made of pairs that
    // start with a string as an object. The inner subList needs it for the same reason.
    writeReply(root,
               "groups",
               3,
               envelope(Json::array({{{"id", 1},
                                      {"name", "Retail"},
                                      {"subList", Json::array({{{"id", 11}, {"name", "Shelf"}}})}}})));
    writeReply(root,
               "materials",
               4,
               envelope({{"size", 1},
                         {"group", 3},
                         {"list",
                          Json::array({{{"id", 1},
                                        {"size", 1},
                                        {"list",
                                         Json::array({{{"id", "5"},
                                                       {"name", "arrow"},
                                                       {"url", "https://localhost:4433/m/5.png"},
                                                       {"group", 3},
                                                       {"type", 1},
                                                       {"createTime", 1700000000000}}})}}})}}));
    // The share code comes once as text and once as a number, so codeFromReply meets both JSON
    // types.
    writeReply(root, "share_code", 5, envelope("0cc175b9c0f1b6a831c399e269772661"));
    writeReply(root, "share_number", 5, envelope(123456));
    // The content holds a picture tag, so showText has a picture to build as well as plain text.
    const Json report = {{"content", "The label prints <img/tmp/a.png/> too light"},
                         {"pics", Json::array({"https://localhost:4433/pub/feedback/a.png"})},
                         {"contact", "someone@example.com"},
                         {"platform", "desktop"},
                         {"createTime", 1700000000000},
                         {"updateTime", 1700000000000},
                         {"feedbackId", 4},
                         {"userId", "someone@example.com"},
                         {"askCount", 1},
                         {"replyCount", 0}};
    writeReply(root, "feedback", 6, envelope(Json::array({report})));
    // Two messages that differ in roleType and type: the first mixes text with a picture tag, the
    // second has a bare address as its content.
    writeReply(root,
               "thread",
               7,
               envelope(Json::array({{{"feedbackId", 4},
                                      {"roleType", 1},
                                      {"content", "Which printer? <img/home/u/shot.png/>"},
                                      {"type", 0},
                                      {"createTime", 1700000001000},
                                      {"id", 7}},
                                     {{"feedbackId", 4},
                                      {"roleType", 0},
                                      {"content", "https://localhost:4433/pub/feedback/b.png"},
                                      {"type", 1},
                                      {"createTime", 1700000002000},
                                      {"id", 8}}})));
    writeReply(
            root,
            "unread",
            8,
            envelope(Json::array({{{"feedbackId", 4}, {"replyCount", 2}, {"updateTime", 1700000000000}}})));
    // Shared by the list reply and the single reply, so both readers start from the same fields.
    const Json vendor = {{"vendorId", "v-1"},
                         {"name", "Velmora Labels"},
                         {"logo", ""},
                         {"region", "DE"},
                         {"featureLabels", Json::array({1, 3})},
                         {"website", "https://acme"},
                         {"invitationCode", "INV"},
                         {"hotline", "+49 30 000000"},
                         {"email", "a@b.c"},
                         {"isActive", true},
                         {"isLock", false},
                         {"admin", ""}};
    writeReply(root, "vendors", 9, envelope(Json::array({vendor})));
    writeReply(root, "vendor", 10, envelope(vendor));
    // Used by both config replies below, kinds 11 and 12, so an edit here changes two seeds.
    const Json banner = {{"image", "https://cdn/b1.png"},
                         {"link", "https://go"},
                         {"id", 9},
                         {"type", 4},
                         {"index", 0},
                         {"isEnabled", true},
                         {"vendorId", "v-1"}};
    // allPTSupports is filled in because fuzz_reply goes on to matchPrinters only when that list
    // is present.
    writeReply(root,
               "vendor_config",
               11,
               envelope({{"vendorId", "v-1"},
                         {"mall", "https://mall"},
                         {"banner", Json::array({banner})},
                         {"splash", Json::array()},
                         {"hideMenus", Json::array({"1-5"})},
                         {"allPTSupports",
                          Json::array(
                                  {{{"ptId", 7}, {"brand", "X"}, {"btNamePrefix", Json::array({"AB"})}}})}}));
    writeReply(root,
               "desktop_config",
               12,
               envelope({{"vendorId", "v-1"},
                         {"homeLogo", "https://cdn/logo.png"},
                         {"hideMenus", Json::array({"0-3"})},
                         {"banner", Json::array({banner})},
                         {"driverUrl", "https://drv"},
                         {"homeWebsite", "https://acme"}}));
    // A success with null data, the case in which the optional record of kind 12 can be absent.
    writeReply(root, "no_desktop_config", 12, envelope(nullptr));
    writeReply(root,
               "printers",
               13,
               envelope(Json::array({{{"ptId", 1}, {"connect", 0}, {"brand", "Orvelle"}, {"ptType", 5}}})));
    writeReply(root,
               "countries",
               14,
               envelope(Json::array({{{"name", "germany"}, {"shortName", "DE"}, {"countryCode", "49"}},
                                     {{"name", "china"}, {"shortName", "CN"}, {"countryCode", "86"}}})));
    // The set's text is parsed back first, so data becomes a JSON object and not a string holding
    // JSON.
    writeReply(root, "template_file", 15, envelope(Json::parse(sampleSet().toJsonText().toStdString())));
    // Serialised on its own because the token carries it as URL-safe Base64 after its second
    // colon.
    const QByteArray policy =
            QByteArray::fromStdString(Json{{"scope", "labels"}, {"deadline", 1900000000}}.dump());
    // Written without envelope, since fuzz_reply looks for LIST at the top of the reply. The
    // single entry satisfies its check for a non-empty array.
    writeReply(root,
               "upload_token",
               16,
               Json{{"LIST",
                     Json::array(
                             {{{"SESSIONID", "TEST_SESSION01"},
                               {"EXPIRES", "3600"},
                               {"CREATE_TIME", "2024-01-01 00:00:00"},
                               {"TOKEN",
                                "test-access-key:MQ==:"
                                        + policy.toBase64(QByteArray::Base64UrlEncoding).toStdString()}}})}});
}

void writeTextSeeds(const QString& root)
{
    // Three shapes of text: no tag, two tags of which one has a space in its path, and a tag that
    // never closes.
    write(root + QStringLiteral("/spans/text"), "The label prints too light");
    write(root + QStringLiteral("/spans/pictures"), "Look <img/tmp/a.png/> and <img/tmp/b c.png/> here");
    write(root + QStringLiteral("/spans/unfinished"), "A tag <img/tmp/a.png never closed");
    const QString sign = ShareCodeManager::printerSign();
    const QString code = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    // The code stands between two copies of the printer sign, with a message around them. The bare
    // seed below keeps only the signs and the code.
    write(root + QStringLiteral("/share/text"),
          (QString::fromUtf8("【Shelf label】,Copy this message\n") + sign + code + sign
           + QString::fromUtf8("，\n Open 👉 Orvelle APP👈"))
                  .toUtf8());
    write(root + QStringLiteral("/share/bare"), (sign + code + sign).toUtf8());
    // The two items state their version differently: the first in a child element, the second in
    // attributes of its enclosure, with a display version that differs from the plain one.
    write(root + QStringLiteral("/feed/appcast.xml"),
          "<?xml version=\"1.0\"?><rss version=\"2.0\" "
          "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
          "<item><title>Orvelle 1.5.0</title><sparkle:version>1.5.0</sparkle:version>"
          "<link>https://example.com/download</link></item>"
          "<item><title>Orvelle 1.4.2</title><enclosure url=\"https://example.com/1.4.2\" "
          "sparkle:version=\"1.4.2\" sparkle:shortVersionString=\"1.4.2 beta\"/></item></channel></rss>");
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before anything is initialised or written, so a wrong call leaves no files behind
    // and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    fuzz::initApplication();
    const QString root = QString::fromLocal8Bit(argv[1]);
    const TemplateSet set = sampleSet();
    write(root + QStringLiteral("/template/set.json"), set.toJsonText());
    // The page target parses its input with TemplateSet::fromJsonText, so the same text serves as
    // its seed.
    write(root + QStringLiteral("/page/set.json"), set.toJsonText());

    // Codes that elementTypeFromCode does not know are skipped, so the numbers in the file names
    // may have gaps.
    for (int code = 0; code < kElementTypeCount; ++code) {
        const auto kind = elementTypeFromCode(code);
        if (!kind)
            continue;
        // The first argument is a count: this makes one byte holding the code, and the style text
        // follows it.
        QByteArray seed(1, static_cast<char>(code));
        seed += getStyle(*kind)->toStyle().toUtf8();
        write(root + QStringLiteral("/style/kind%1").arg(code), seed);
    }
    // Files are named by type, so elements of one type share a path and the last one written
    // stays. The serial and the quote are copies of the first element, so if it has a style, the
    // quote's file is the one left.
    for (const TElement& element : set.templates.front().elements) {
        if (element.style)
            write(root + QStringLiteral("/style/element%1").arg(element.type),
                  QByteArray(1, static_cast<char>(element.type)) + element.style->toUtf8());
    }

    const char* contents[] = {
            "ORV-0042", "4006381333931", "15400141288763", "12345", "A1234B", "Łodz", "0000"};
    // Matches the modulo 22 in fuzz_encoder, so each pick reaches its own type. With seven
    // contents this makes 154 files.
    for (int pick = 0; pick < 22; ++pick) {
        for (const char* content : contents) {
            QByteArray seed;
            seed += static_cast<char>(pick);
            // In fuzz_encoder, options 7 give a line width of 2, characterNum 2, drawIsbn off,
            // qrTypeNumber 2 and securityLevel 6.
            seed += static_cast<char>(7);
            seed += content;
            // The hex form keeps the name to digits and letters whatever the content holds: 12345
            // becomes 3132333435.
            write(root
                          + QStringLiteral("/encoder/%1_%2")
                                    .arg(pick)
                                    .arg(QString::fromUtf8(QByteArray(content).toHex())),
                  seed);
        }
    }

    // A catalogue with a folder and two sets, as the program writes it.
    const QString work = root + QStringLiteral("/.catalogue");
    // Points the document root into the scratch folder before any set is saved, so that it is
    // removed together with the rest.
    FileUtils::setRoot(work + QStringLiteral("/Documents"));
    {
        // The enclosing block destroys the helper before its file is read and the folder removed.
        TemplateDbHelper db(work);
        db.opened().waitForFinished();
        // The "0" passed here and for the folder below is the path fuzz_catalogue lists.
        db.save(TemplateFile::createTemplateSet(
                        1, QStringLiteral("One"), QStringLiteral("0"), 400, 240, 1, 1))
                .waitForFinished();
        // Saved under both sources because fuzz_catalogue queries each of them.
        db.save(set, TemplateSource::Create).waitForFinished();
        db.save(set, TemplateSource::ShareToMe).waitForFinished();
        db.save(TemplateFile::createDirectory(
                        QStringLiteral("f1"), 3, QStringLiteral("Folder"), QStringLiteral("0"), 1, 1))
                .waitForFinished();
    }
    QFile catalogue(work + QLatin1Char('/') + QLatin1String(TemplateDbHelper::kFileName));
    if (catalogue.open(QIODevice::ReadOnly))
        write(root + QStringLiteral("/catalogue/catalogue.db"), catalogue.readAll());
    // The scratch folder lies inside the seed folder, so it is removed once the catalogue has been
    // copied out.
    QDir(work).removeRecursively();

    writeReplySeeds(root);
    writeTextSeeds(root);
    return 0;
}
