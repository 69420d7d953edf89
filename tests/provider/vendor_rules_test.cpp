/*
 * Checks the plain rules behind the vendor pages by passing small literal inputs to static
 * VendorRules functions and comparing the whole result. Several tests are tables whose rows pair
 * an input with the exact output, so a new edge case is usually one more row. Two helpers serve
 * the country tests: one builds a Country from a bare name, the other turns a sorted list back
 * into names. One test leaves literal data behind and reads the program's own country list after
 * installing VendorPages.
 */
#include "provider/vendor_rules.h"

#include "provider/vendor_pages.h"

#include <QSet>

#include <gtest/gtest.h>

namespace orv {
namespace {

using Json = nlohmann::ordered_json;

// The short name repeats the name and the code is a constant, so only the name can influence a
// sort.
Country country(const char* name)
{
    return Country{QString::fromUtf8(name), QString::fromUtf8(name), QStringLiteral("0")};
}

QStringList names(const std::vector<Country>& countries)
{
    QStringList list;
    for (const Country& c : countries)
        list << c.name;
    return list;
}

// Sorting compares the first character alone, without regard to case, and is stable: Chad stays
// before Canada because it came first, and brazil stays before Bhutan. A leading @ goes ahead of
// the letters and # behind them.
TEST(VendorRulesTest, CountriesSortAtFirstHashLastAndKeepTheirOrderWithinALetter)
{
    struct Case
    {
        std::vector<const char*> in;
        QStringList out;
    };

    const Case cases[] = {
            {{"Chad", "Austria", "Canada", "Angola"}, {"Austria", "Angola", "Chad", "Canada"}},
            {{"#Other", "Zambia", "@Home", "Benin"}, {"@Home", "Benin", "Zambia", "#Other"}},
            {{"brazil", "Bhutan", "Albania"}, {"Albania", "brazil", "Bhutan"}},
            {{"#b", "@x", "#a", "@y"}, {"@x", "@y", "#b", "#a"}},
            {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Country> countries;
        for (const char* n : c.in)
            countries.push_back(country(n));
        VendorRules::sortCountries(countries);
        EXPECT_EQ(names(countries), c.out) << c.out.join(QLatin1Char(',')).toStdString();
    }
}

TEST(VendorRulesTest, GroupStartsAreMarkedWhereTheLetterChanges)
{
    // sortCountries also sets isShowSuspension. angola opens the A group and Austria continues it,
    // then Chad opens C and Cuba continues it, which gives true, false, true, false.
    std::vector<Country> countries{country("Chad"), country("angola"), country("Austria"), country("Cuba")};
    VendorRules::sortCountries(countries);
    QList<bool> starts;
    for (const Country& c : countries)
        starts << c.isShowSuspension;
    EXPECT_EQ(names(countries), (QStringList{"angola", "Austria", "Chad", "Cuba"}));
    EXPECT_EQ(starts, (QList<bool>{true, false, true, false}));
}

TEST(VendorRulesTest, CountryListReadsObjectsAndSkipsOthers)
{
    // Text that is not JSON and a root that is not an array both give an empty list instead of an
    // exception.
    EXPECT_TRUE(VendorRules::readCountries("[]").empty());
    EXPECT_TRUE(VendorRules::readCountries("not json").empty());
    EXPECT_TRUE(VendorRules::readCountries(R"({"name":"A"})").empty());
    // Bad entries are dropped one by one: the numeric name and the bare string go, while Peru
    // beside them is kept.
    const auto read = VendorRules::readCountries(
            R"([{"name":"Peru","shortName":"PE","countryCode":"51"},{"name":3},"x"])");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].shortName, QStringLiteral("PE"));
}

TEST(VendorRulesTest, TheProgramsCountryListHasUniqueShortNames)
{
    VendorPages::install();
    const std::vector<Country> countries = VendorRules::loadCountries();
    ASSERT_GT(countries.size(), 200u);
    // A set drops duplicates, so its size equals the list's size only if no short name occurs
    // twice.
    QSet<QString> shortNames;
    for (const Country& c : countries) {
        EXPECT_FALSE(c.name.isEmpty());
        shortNames.insert(c.shortName);
    }
    EXPECT_EQ(shortNames.size(), qsizetype(countries.size()));
    EXPECT_TRUE(shortNames.contains(QStringLiteral("DE")));
}

// The target is an index in the list after the item was taken out: for 0 to 2, removing a leaves
// b, c, d, and inserting at 2 gives b, c, a, d. A target past the end, such as 4 or 9, appends. A
// source outside the list, -1 or 4, changes nothing.
TEST(VendorRulesTest, AMovedItemTakesThePlaceItWasDroppedOn)
{
    struct Case
    {
        int from;
        int to;
        QStringList out;
    };

    const Case cases[] = {
            {0, 2, {"b", "c", "a", "d"}},
            {3, 1, {"a", "d", "b", "c"}},
            {1, 4, {"a", "c", "d", "b"}},
            {1, 9, {"a", "c", "d", "b"}},
            {2, 2, {"a", "b", "c", "d"}},
            {-1, 0, {"a", "b", "c", "d"}},
            {4, 0, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        QStringList list{"a", "b", "c", "d"};
        VendorRules::moveItem(list, c.from, c.to);
        EXPECT_EQ(list, c.out) << c.from << "->" << c.to;
    }
}

TEST(VendorRulesTest, PrefixesAreStoredUpperCasedAndShownJoined)
{
    EXPECT_EQ(VendorRules::splitPrefixes(QStringLiteral("ab;Cd")), (QStringList{"AB", "CD"}));
    // Splitting an empty string gives one empty prefix, not an empty list, so joining an empty
    // list and splitting it again does not return the same value.
    EXPECT_EQ(VendorRules::splitPrefixes(QString()), QStringList{QString()});
    EXPECT_EQ(VendorRules::joinPrefixes({"AB", "CD"}), QStringLiteral("AB;CD"));
    EXPECT_EQ(VendorRules::joinPrefixes({}), QString());
}

// The limit is inclusive and counts 1024 bytes to the kilobyte: 102400 is 100 × 1024 and 1048576
// is 1024 × 1024.
TEST(VendorRulesTest, PictureLimitsTakeTheExactSizeAndRefuseOneByteMore)
{
    EXPECT_TRUE(VendorRules::fitsLimit(102400, VendorRules::kLogoLimitKb));
    EXPECT_FALSE(VendorRules::fitsLimit(102401, VendorRules::kLogoLimitKb));
    EXPECT_TRUE(VendorRules::fitsLimit(1048576, VendorRules::kPictureLimitKb));
    EXPECT_FALSE(VendorRules::fitsLimit(1048577, VendorRules::kPictureLimitKb));
}

TEST(VendorRulesTest, StoredPrintersWithoutACatalogueModelAreKept)
{
    VendorPrinter known;
    known.ptId = 7;
    known.name = QStringLiteral("P7");
    known.vendorId = QStringLiteral("v1");
    VendorPrinter unknown;
    unknown.ptId = 99;
    unknown.name = QStringLiteral("Gone");
    unknown.btNamePrefix = {"GX"};
    MachineModel model;
    model.ptId = 7;
    model.brand = QStringLiteral("Acme");
    // Printers and models are paired by ptId. Printer 7 takes the brand of its model and loses its
    // vendorId, while 99 finds no model and keeps its own data without a brand.
    const QList<VendorPrinter> printers = VendorRules::matchPrinters({known, unknown}, {model});
    ASSERT_EQ(printers.size(), 2);
    EXPECT_EQ(printers[0].brand, QStringLiteral("Acme"));
    EXPECT_FALSE(printers[0].vendorId);
    EXPECT_EQ(printers[1].ptId, 99);
    EXPECT_FALSE(printers[1].brand);
    EXPECT_EQ(printers[1].btNamePrefix, QStringList{"GX"});
    // Nothing in the catalogue at all (its request failed): every printer stays.
    EXPECT_EQ(VendorRules::matchPrinters({known, unknown}, {}).size(), 2);
}

TEST(VendorRulesTest, PrinterTileLines)
{
    // The three arrays are read in parallel by index. A missing value gives the same text as 2.
    const std::optional<int> values[] = {0, 1, 2, std::nullopt};
    const char* kinds[] = {"自营", "三方", "通用", "通用"};
    const char* links[] = {"蓝牙", "WiFi", "4G", "4G"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(VendorRules::printerKind(values[i]), QString::fromUtf8(kinds[i]));
        EXPECT_EQ(VendorRules::printerLink(values[i]), QString::fromUtf8(links[i]));
    }
}

TEST(VendorRulesTest, TheReviewAddressCarriesNoToken)
{
    // The slash ending the base is not doubled, and the id is percent-encoded, so its & cannot
    // begin another parameter.
    EXPECT_EQ(VendorRules::reviewAddress(QStringLiteral("https://console.example.com/"),
                                         QStringLiteral("v 1&x")),
              QStringLiteral("https://console.example.com/console/?action=vendorReview&vendorId=v%201%26x"));
}

TEST(VendorRulesTest, PictureKeys)
{
    // The index follows the time with no separator, so 1700000000000 and 2 read as 17000000000002.
    // Without an index the number stands alone.
    EXPECT_EQ(VendorRules::pictureKey(QStringLiteral("banner_"), 1700000000000, 2),
              QStringLiteral("velmora_banner_17000000000002.png"));
    EXPECT_EQ(VendorRules::pictureKey(QStringLiteral("editLogo_"), 5),
              QStringLiteral("velmora_editLogo_5.png"));
}

} // namespace
} // namespace orv
