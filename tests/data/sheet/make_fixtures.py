#!/usr/bin/env python3
"""Writes the spreadsheet fixtures with programs other than ours: openpyxl and LibreOffice (headless).

Needs python3-openpyxl and LibreOffice Calc (for example libreoffice-calc-nogui); neither is needed to build
or test, which use the committed files. Run from anywhere: python3 tests/data/sheet/make_fixtures.py

Also writes, with --bench ROWS PATH, the large workbook the reading benchmark uses (openpyxl, write-only),
and with --labels only labels.xlsx, the shop's list of ten products ("name", "code") that the end-to-end test
imports (LibreOffice).
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def openpyxl_workbook(path):
    import openpyxl

    wb = openpyxl.Workbook()
    zeta = wb.active
    zeta.title = "Zeta"
    # Row 1 stays empty: a leading empty row.
    zeta.append([])
    zeta.append(["Name", "Price", "Note", "Qty"])
    zeta.append(["Apple", 1.5, None, 5])  # a gap in the third column
    zeta.append(["Pear", 2, True, False])
    zeta.append([datetime.date(2024, 3, 5), datetime.datetime(2024, 3, 5, 9, 5, 30),
                 datetime.time(9, 5, 30), 0.1 + 0.2])
    zeta.append(["=B3*2", -0.5, 1e21, 123456789012345678])  # openpyxl stores no cached formula value
    zeta.append(["line\nbreak", "  padded  ", "Ünïcödé ✓", ""])
    alpha = wb.create_sheet("Alpha")
    alpha.append(["only", "row"])
    middle = wb.create_sheet("Middle")
    middle["C3"] = "lonely"
    wb.save(path)


FODS_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/>
  <number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
"""
FODS_TAIL = "</office:spreadsheet></office:body></office:document>\n"


def text(value):
    return ('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % value)


def number(value, formula=None):
    f = ' table:formula="%s"' % formula if formula else ""
    return ('<table:table-cell%s office:value-type="float" office:value="%s"><text:p>%s</text:p>'
            '</table:table-cell>' % (f, value, value))


def row(*cells):
    return "<table:table-row>%s</table:table-row>\n" % "".join(cells)


EMPTY = "<table:table-cell/>"


def libreoffice_source(path):
    zeta = "".join([
        row(EMPTY),  # a leading empty row
        row(text("Name"), text("Price"), text("Note"), text("Qty")),
        row(text("Apple"), number("1.5"), EMPTY, number("5")),  # a gap in the third column
        row(text("Pear"), number("2"),
            '<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p>'
            '</table:table-cell>',
            '<table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSE</text:p>'
            '</table:table-cell>'),
        row('<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2024-03-05">'
            '<text:p>2024-03-05</text:p></table:table-cell>',
            '<table:table-cell table:style-name="ce2" office:value-type="date" '
            'office:date-value="2024-03-05T09:05:30"><text:p>2024-03-05 09:05:30</text:p></table:table-cell>',
            number("0.1"), number("-12.25")),
        row(number("3", "of:=[.B3]*2"),
            '<table:table-cell table:formula="of:=[.A3]&amp;&quot;!&quot;" office:value-type="string" '
            'office:string-value="Apple!"><text:p>Apple!</text:p></table:table-cell>',
            '<table:table-cell table:formula="of:=1/0"><text:p>#DIV/0!</text:p></table:table-cell>',
            '<table:table-cell table:formula="of:=[.B3]&gt;1" office:value-type="boolean" '
            'office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>'),
        row('<table:table-cell office:value-type="string"><text:p>Bold <text:span text:style-name="T1">rich'
            '</text:span> text</text:p></table:table-cell>', text("Apple")),
    ])
    sheets = [("Zeta", zeta), ("Alpha", row(text("only"), text("row"))),
              ("Middle", row(EMPTY) + row(EMPTY) + row(EMPTY, EMPTY, text("lonely")))]
    with open(path, "w", encoding="utf-8") as out:
        out.write(FODS_HEAD)
        for name, rows in sheets:
            out.write('<table:table table:name="%s">%s</table:table>\n' % (name, rows))
        out.write(FODS_TAIL)


def libreoffice_csv_source(path):
    rows = "".join([
        row(text("Name"), text("Comment")),
        row(text("Apple, red"), text('He said &quot;hi&quot;')),
        row(text("two</text:p><text:p>lines"), number("7")),
        row(text("Ünïcödé"), text("")),
    ])
    with open(path, "w", encoding="utf-8") as out:
        out.write(FODS_HEAD + '<table:table table:name="Sheet1">%s</table:table>\n' % rows + FODS_TAIL)


LABELS = [("Alder hook", "SKU-1001"), ("Birch peg", "SKU-1002"), ("Cedar box", "SKU-1003"),
          ("Dove tape", "SKU-1004"), ("Elm shelf", "SKU-1005"), ("Fir crate", "SKU-1006"),
          ("Gum label", "SKU-1007"), ("Hazel jar", "SKU-1008"), ("Iris vase", "SKU-1009"),
          ("Juniper tin", "SKU-1010")]


def labels_source(path):
    rows = row(text("name"), text("code")) + "".join(row(text(n), text(c)) for n, c in LABELS)
    with open(path, "w", encoding="utf-8") as out:
        out.write(FODS_HEAD + '<table:table table:name="Products">%s</table:table>\n' % rows + FODS_TAIL)


def labels_workbook():
    work = tempfile.mkdtemp()
    try:
        labels_source(os.path.join(work, "labels.fods"))
        soffice(os.path.join(work, "labels.fods"), "xlsx:Calc MS Excel 2007 XML", work,
                os.path.join(work, "profile"))
        shutil.copy(os.path.join(work, "labels.xlsx"), os.path.join(HERE, "labels.xlsx"))
    finally:
        shutil.rmtree(work)


def soffice(source, target_filter, outdir, profile):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                    target_filter, "--outdir", outdir, source], check=True, stdout=subprocess.DEVNULL)


STRICT = [
    ("http://schemas.openxmlformats.org/spreadsheetml/2006/main",
     "http://purl.oclc.org/ooxml/spreadsheetml/main"),
    ("http://schemas.openxmlformats.org/officeDocument/2006/relationships",
     "http://purl.oclc.org/ooxml/officeDocument/relationships"),
]


def rewrite(source, target, change):
    """Copies a package, passing each XML entry's text through change(name, text)."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename.endswith((".xml", ".rels")):
                data = change(item.filename, data.decode("utf-8")).encode("utf-8")
            zout.writestr(item.filename, data)


def strict_change(name, text):
    import re
    for old, new in STRICT:
        text = text.replace(old, new)
    # Strict files written by hand tools often leave out cell references; the lenient pass must cope.
    if "worksheets/" in name:
        text = re.sub(r'(<c) r="[A-Z]+[0-9]+"', r"\1", text)
    return text


def bomb(path):
    """A package whose sheet inflates from about 64 KiB to 64 MiB of blanks."""
    with zipfile.ZipFile(os.path.join(HERE, "openpyxl.xlsx")) as zin, \
            zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as zout:
        for item in zin.infolist():
            if item.filename == "xl/worksheets/sheet1.xml":
                head = '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                zout.writestr(item.filename, head + " " * (64 << 20) + "</sheetData></worksheet>")
            else:
                zout.writestr(item.filename, zin.read(item.filename))


def bench_workbook(rows, path):
    import openpyxl

    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Data")
    ws.append(["Code", "Name", "Price", "Qty", "Date", "Ean", "Size", "Colour", "Weight", "Note"])
    for i in range(rows):
        ws.append(["P%06d" % i, "Item %d" % i, round(i * 0.37, 2), i % 97, datetime.date(2024, 1, 1 + i % 28),
                   "400%09d" % i, ["S", "M", "L"][i % 3], ["red", "green", "blue"][i % 3], i * 0.001, "n%d" % (i % 10)])
    wb.save(path)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--bench":
        bench_workbook(int(sys.argv[2]), sys.argv[3])
        return
    if sys.argv[1:] == ["--labels"]:
        labels_workbook()
        return
    openpyxl_workbook(os.path.join(HERE, "openpyxl.xlsx"))
    work = tempfile.mkdtemp()
    try:
        profile = os.path.join(work, "profile")
        libreoffice_source(os.path.join(work, "libreoffice.fods"))
        soffice(os.path.join(work, "libreoffice.fods"), "xlsx:Calc MS Excel 2007 XML", work, profile)
        shutil.copy(os.path.join(work, "libreoffice.xlsx"), os.path.join(HERE, "libreoffice.xlsx"))
        libreoffice_csv_source(os.path.join(work, "libreoffice_csv.fods"))
        soffice(os.path.join(work, "libreoffice_csv.fods"), "csv:Text - txt - csv (StarCalc):44,34,76,1", work,
                profile)
        shutil.copy(os.path.join(work, "libreoffice_csv.csv"), os.path.join(HERE, "libreoffice.csv"))
    finally:
        shutil.rmtree(work)
    rewrite(os.path.join(HERE, "libreoffice.xlsx"), os.path.join(HERE, "strict.xlsx"), strict_change)
    with open(os.path.join(HERE, "libreoffice.xlsx"), "rb") as whole:
        data = whole.read()
    with open(os.path.join(HERE, "corrupt.xlsx"), "wb") as out:
        out.write(data[: len(data) // 2])  # cut short: no central directory
    with open(os.path.join(HERE, "not_a_zip.xlsx"), "wb") as out:
        out.write(b"Name,Price\nApple,1.5\n")
    bomb(os.path.join(HERE, "bomb.xlsx"))


if __name__ == "__main__":
    main()
