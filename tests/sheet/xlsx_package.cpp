/*
 * Turns sheet XML collected in memory into an xlsx package through libzip. The add and set calls
 * just store their input; write() derives the part names, relationship ids and optional parts from
 * it, so the same object can be written more than once. bytes() runs write() on a temporary file
 * and reads the result back.
 */
#include "sheet/xlsx_package.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <list>

namespace orv {
namespace {

constexpr auto kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr auto kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";

// Returns a QByteArray, not a literal, so that the chains of + that begin with it concatenate.
QByteArray declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

} // namespace

void XlsxPackage::addSheet(const QString& name, const QByteArray& body, const QByteArray& prolog)
{
    m_sheets.push_back(Sheet{name, body, prolog});
}

// The index goes into partOf unchecked. It has to name a sheet added through addSheet, because a
// sharing sheet writes no part that another could point to.
void XlsxPackage::addSheetSharingPart(const QString& name, int index)
{
    m_sheets.push_back(Sheet{name, {}, {}, index});
}

void XlsxPackage::setSharedStrings(const QByteArray& items)
{
    // The flag is kept apart from the bytes, so that a call with empty items still produces a
    // shared strings part.
    m_sharedStrings = items;
    m_hasSharedStrings = true;
}

void XlsxPackage::setStyles(const QByteArray& inner)
{
    m_styles = inner;
    m_hasStyles = true;
}

bool XlsxPackage::write(const QString& path) const
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr)
        return false;
    // libzip reads the buffers when the archive closes, so they live until then.
    std::list<QByteArray> keep;
    bool ok = true;
    const auto add = [&](const char* name, QByteArray data) {
        // List elements stay where they are as more are added, so the pointers libzip already
        // holds remain valid.
        keep.push_back(std::move(data));
        zip_source_t* source =
                zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        // Once a step fails, ok stays false and no more entries are added, so one check at the end
        // covers them all.
        ok = ok && source != nullptr && zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) >= 0;
    };
    QByteArray types = declaration()
                       + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" "
                         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    add("[Content_Types].xml", types);
    add("_rels/.rels",
        declaration() + "<Relationships xmlns=\"" + kPackageRel + "\"><Relationship Id=\"rId1\" Type=\""
                + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    QByteArray workbook =
            declaration() + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets>";
    QByteArray rels = declaration() + "<Relationships xmlns=\"" + kPackageRel + "\">";
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        workbook += "<sheet name=\"" + m_sheets[i].name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n
                    + "\" r:id=\"rId" + n + "\"/>";
        // Part numbers start at 1. A third sheet with partOf 0 gets the id rId3 but the target
        // sheet1.xml.
        const QByteArray part = m_sheets[i].partOf < 0 ? n : QByteArray::number(m_sheets[i].partOf + 1);
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet"
                + part + ".xml\"/>";
        if (m_sheets[i].partOf >= 0)
            continue;
        const QByteArray name = "xl/worksheets/sheet" + n + ".xml";
        // An XML declaration may stand only at the very start of a document, so the default one is
        // left out when the prolog brings its own.
        add(name.constData(),
            (m_sheets[i].prolog.startsWith("<?xml") ? QByteArray() : declaration()) + m_sheets[i].prolog
                    + "<worksheet xmlns=\"" + kMain + "\">" + m_sheets[i].body + "</worksheet>");
    }
    workbook += "</sheets></workbook>";
    if (m_hasSharedStrings) {
        // Ids ending in a letter can't clash with the numbered ids of the sheets.
        rels += QByteArray("<Relationship Id=\"rIdS\" Type=\"") + kRel
                + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        add("xl/sharedStrings.xml",
            declaration() + "<sst xmlns=\"" + kMain + "\">" + m_sharedStrings + "</sst>");
    }
    if (m_hasStyles) {
        rels += QByteArray("<Relationship Id=\"rIdT\" Type=\"") + kRel + "/styles\" Target=\"styles.xml\"/>";
        add("xl/styles.xml",
            declaration() + "<styleSheet xmlns=\"" + kMain + "\">" + m_styles + "</styleSheet>");
    }
    rels += "</Relationships>";
    // Added last because the sheet loop and the optional parts above still append to these two
    // texts.
    add("xl/workbook.xml", workbook);
    add("xl/_rels/workbook.xml.rels", rels);
    if (!ok) {
        // Drops the archive without writing any of it to the path.
        zip_discard(zip);
        return false;
    }
    // libzip does the writing here, so a full disk or an unwritable path shows up as a failed
    // close.
    return zip_close(zip) == 0;
}

// Returns empty bytes on failure. The file object is declared after the directory and so is closed
// before the directory is removed.
QByteArray XlsxPackage::bytes() const
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.xlsx"));
    if (!write(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace orv
