#!/usr/bin/env python3
"""Workbooks for the export tests, read and written without the office.

  xlsx_tool.py template PATH   a template: a bold header row, two data rows with a
                               fill and a two-decimal format, a SUM of column B below
  xlsx_tool.py dump PATH       one line a cell of the first sheet:
                               REF<TAB>TYPE<TAB>VALUE<TAB>FORMULA<TAB>STYLE
                               TYPE n (number), s (text), f (formula's cached value);
                               STYLE "data" for the template's data style (fill and
                               two decimals), "bold" for a bold font, "-" otherwise
"""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def template(path):
    files = {
        "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>""",
        "_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>""",
        "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets>
</workbook>""",
        "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>""",
        "xl/styles.xml": """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>
<xf numFmtId="2" fontId="0" fillId="2" borderId="0" xfId="0" applyFill="1" applyNumberFormat="1"/></cellXfs>
</styleSheet>""",
        "xl/worksheets/sheet1.xml": """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" s="1" t="inlineStr"><is><t>Name</t></is></c><c r="B1" s="1" t="inlineStr"><is><t>Amount</t></is></c></row>
<row r="2"><c r="A2" s="2"/><c r="B2" s="2"/></row>
<row r="3"><c r="A3" s="2"/><c r="B3" s="2"/></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>Total</t></is></c><c r="B4"><f>SUM(B2:B3)</f></c></row>
</sheetData>
</worksheet>""",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        for name, text in files.items():
            book.writestr(name, text)


def first_sheet(book):
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    rid = workbook.find("m:sheets/m:sheet", NS).get("{%s}id" % R_NS)
    for rel in rels:
        if rel.get("Id") == rid:
            target = rel.get("Target").lstrip("/")
            return target if target.startswith("xl/") else "xl/" + target


def styles(book):
    root = ET.fromstring(book.read("xl/styles.xml"))
    fonts = root.findall("m:fonts/m:font", NS)
    fills = root.findall("m:fills/m:fill", NS)
    formats = {f.get("numFmtId"): f.get("formatCode") for f in root.findall("m:numFmts/m:numFmt", NS)}
    names = []
    for xf in root.findall("m:cellXfs/m:xf", NS):
        font = fonts[int(xf.get("fontId", "0"))]
        fill = fills[int(xf.get("fillId", "0"))]
        color = fill.find("m:patternFill/m:fgColor", NS)
        yellow = color is not None and (color.get("rgb") or "").upper().endswith("FFFF00")
        number_format = xf.get("numFmtId", "0")
        two_decimals = number_format == "2" or formats.get(number_format) == "0.00"
        if yellow and two_decimals:
            names.append("data")
        elif font.find("m:b", NS) is not None and font.find("m:b", NS).get("val", "1") not in ("0", "false"):
            names.append("bold")
        else:
            names.append("-")
    return names


def dump(path):
    with zipfile.ZipFile(path) as book:
        shared = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", NS):
                shared.append("".join(t.text or "" for t in item.iter("{%s}t" % NS["m"])))
        style_names = styles(book)
        sheet = ET.fromstring(book.read(first_sheet(book)))
        for cell in sheet.iter("{%s}c" % NS["m"]):
            kind = cell.get("t", "n")
            value = cell.find("m:v", NS)
            formula = cell.find("m:f", NS)
            text = value.text if value is not None else ""
            if kind == "s":
                text = shared[int(text)]
            elif kind == "inlineStr":
                kind, text = "s", "".join(t.text or "" for t in cell.iter("{%s}t" % NS["m"]))
            if formula is not None:
                kind = "f"
            if value is None and formula is None and kind != "s":
                kind = "-"
            style = style_names[int(cell.get("s", "0"))]
            print("\t".join([cell.get("r"), kind, text, formula.text if formula is not None else "", style]))


if __name__ == "__main__":
    {"template": template, "dump": dump}[sys.argv[1]](sys.argv[2])
