#!/usr/bin/python3
"""Independent checks of the exported files for the printing tests; prints what it finds,
one fact per line, and fails (exit 1) with the reason on the first fault.

xls <file>   the workbook as xlrd reads it: "sheet <index> <name>", then its cells row by row,
             "cell <row> <col> <text>" (line breaks shown as "\\n"), and "merge <first row>
             <last row> <first col> <last col>" (inclusive). A number cell is shown through
             its number format, with a decimal comma, and told by a line of its own before
             it: "number <row> <col> <value> <format>".
ods <file>   the package: "mimetype" first, stored, without extra field; the manifest lists
             every part; every XML part parses strictly. Prints "package ok", the parts, then
             per sheet "sheet <name>", its pictures ("picture <part> <PNG width>x<height>
             <frame width>x<height> <frame x>", the part must be a PNG of the package) and its
             cells with text: "cell <text> bg=<colour or none>".
rtf <file>   what unrtf makes of the file (its HTML output): "text <text>" per piece of text
             in document order, and "picture" for every picture.
pictures <file>  the PNG pictures a zip package holds under Pictures/: "picture <part>
             <width>x<height>".
csv <file>   a CSV file (comma, double quotes, UTF-8) as "cell <row> <col> <text>", empty
             cells left out.
html <file>  the file a browser opens first, parsed strictly as XML with its declared
             encoding; every frame it loads and every picture that page shows must exist and
             parse (pictures: a PNG signature and size). Prints "encoding <name>", then per
             page "page <n> <file>" and its texts, one per line: "text <text>", with line
             breaks shown as "\\n", and "picture <file> <width>x<height>".
"""
import os
import struct
import sys
import urllib.parse
import zipfile

from lxml import etree

XHTML = "{http://www.w3.org/1999/xhtml}"


def fail(message):
    sys.stdout.write("FAIL " + message + "\n")
    sys.exit(1)


def strict(data, what):
    parser = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False, recover=False)
    try:
        return etree.fromstring(data, parser)
    except etree.XMLSyntaxError as e:
        fail("%s: %s" % (what, e))


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def dump_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for si in range(book.nsheets):
        sh = book.sheet_by_index(si)
        print("sheet %d %s" % (si, sh.name))
        for r in range(sh.nrows):
            for c in range(sh.row_len(r)):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                    print("number %d %d %r %s" % (r, c, cell.value, code))
                    value = shown_number(cell.value, code)
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    value = escaped(cell.value)
                else:
                    fail("cell %d %d of type %d" % (r, c, cell.ctype))
                print("cell %d %d %s" % (r, c, value))
        for (r1, r2, c1, c2) in sorted(sh.merged_cells):
            print("merge %d %d %d %d" % (r1, r2 - 1, c1, c2 - 1))


def shown_number(value, code):
    """A number as a sheet shows it through the number formats these exports write (a literal
    sign, zeros before the point, a decimal point and zeros after it), with a decimal comma;
    any other as Python writes the value."""
    import re
    m = re.fullmatch(r"([+-]?)(0+)(?:\.(0*))?", code)
    if code == "General" or not m:
        return repr(value)
    decimals = len(m.group(3)) if m.group(3) is not None else 0
    digits = "%.*f" % (decimals, abs(value))
    whole, _, fraction = digits.partition(".")
    whole = whole.rjust(len(m.group(2)), "0")
    out = ("-" if value < 0 else "") + m.group(1) + whole
    if m.group(3) is not None:
        out += "," + fraction
    return out


def odf_text(element, text):
    """A paragraph's text with its counted blanks and tabs spelled out."""
    out = element.text or ""
    for child in element:
        if child.tag == text + "s":
            out += " " * int(child.get(text + "c", "1"))
        elif child.tag == text + "tab":
            out += "\t"
        elif child.tag == text + "line-break":
            out += "\n"
        else:
            out += odf_text(child, text)
        out += child.tail or ""
    return out


def check_ods(path):
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        first = infos[0]
        if first.filename != "mimetype":
            fail("first entry is %s" % first.filename)
        if first.compress_type != zipfile.ZIP_STORED:
            fail("mimetype is compressed")
        if first.extra:
            fail("mimetype has an extra field")
        if z.read("mimetype") != b"application/vnd.oasis.opendocument.spreadsheet":
            fail("mimetype is %r" % z.read("mimetype"))
        if z.testzip() is not None:
            fail("damaged entry %s" % z.testzip())
        manifest = strict(z.read("META-INF/manifest.xml"), "manifest")
        ns = "{urn:oasis:names:tc:opendocument:xmlns:manifest:1.0}"
        listed = {e.get(ns + "full-path") for e in manifest.iter(ns + "file-entry")}
        for info in infos:
            name = info.filename
            if name in ("mimetype", "META-INF/manifest.xml"):
                continue
            if name not in listed:
                fail("%s not in the manifest" % name)
            if name.endswith(".xml"):
                strict(z.read(name), name)
        for name in listed:
            if name != "/" and name not in z.namelist():
                fail("manifest lists the missing %s" % name)
        print("package ok")
        for info in infos:
            print("part " + info.filename)
        content = strict(z.read("content.xml"), "content.xml")
        office = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
        style = "{urn:oasis:names:tc:opendocument:xmlns:style:1.0}"
        table = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
        text = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
        fo = "{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}"
        backgrounds = {}
        for st in content.iter(style + "style"):
            props = st.find(style + "table-cell-properties")
            if props is not None:
                backgrounds[st.get(style + "name")] = props.get(fo + "background-color", "none")
        draw = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
        svg = "{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}"
        xlink = "{http://www.w3.org/1999/xlink}"
        for sheet in content.iter(table + "table"):
            print("sheet " + sheet.get(table + "name"))
            for frame in sheet.iter(draw + "frame"):
                for image in frame.iter(draw + "image"):
                    href = image.get(xlink + "href")
                    if href not in z.namelist():
                        fail("picture %s is not in the package" % href)
                    width, height = png_bytes_size(z.read(href), href)
                    print("picture %s %dx%d %sx%s %s" % (href, width, height, frame.get(svg + "width"),
                                                         frame.get(svg + "height"), frame.get(svg + "x")))
            for cell in sheet.iter(table + "table-cell"):
                paragraphs = [odf_text(p, text) for p in cell.iter(text + "p")]
                if paragraphs:
                    print("cell %s bg=%s" % (escaped("\n".join(paragraphs)),
                                             backgrounds.get(cell.get(table + "style-name"), "none")))


def dump_rtf(path):
    import html.parser
    import subprocess
    out = subprocess.run(["unrtf", "--html", path], capture_output=True, check=True).stdout
    text = out.decode("utf-8", errors="strict")

    # Text runs inside a paragraph or cell are one piece; blocks, cells and breaks end it.
    blocks = {"br", "p", "div", "td", "th", "tr", "table", "li", "body"}

    class Pieces(html.parser.HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.body = False
            self.piece = ""

        def flush(self):
            if self.piece.strip():
                print("text " + escaped(self.piece.strip("\n")))
            self.piece = ""

        def handle_starttag(self, tag, attrs):
            if tag in blocks:
                self.flush()
            if tag == "body":
                self.body = True
            elif tag == "img":
                print("picture")

        def handle_endtag(self, tag):
            if tag in blocks:
                self.flush()

        def handle_data(self, data):
            if self.body:
                self.piece += data.replace("\xa0", " ")

    parser = Pieces()
    parser.feed(text)
    parser.flush()


def dump_pictures(path):
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            if name.startswith("Pictures/"):
                width, height = png_bytes_size(z.read(name), name)
                print("picture %s %dx%d" % (name, width, height))


def dump_csv(path):
    import csv
    with open(path, newline="", encoding="utf-8") as f:
        for r, row in enumerate(csv.reader(f)):
            for c, value in enumerate(row):
                if value:
                    print("cell %d %d %s" % (r, c, escaped(value)))


def png_bytes_size(data, what):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        fail("%s is no PNG" % what)
    return struct.unpack(">II", data[16:24])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def local_file(base, url):
    if urllib.parse.urlparse(url).scheme:
        fail("%s points outside the export" % url)
    return os.path.join(os.path.dirname(base), urllib.parse.unquote(url))


def texts_of(element):
    """The texts of the page in document order: every element's own text and tail."""
    out = []
    for e in element.iter():
        if e.tag == XHTML + "img":
            continue
        for t in (e.text, e.tail):
            if t and t.strip() and e.tag not in (XHTML + "style", XHTML + "title"):
                out.append(t)
    return out


def check_html(path):
    with open(path, "rb") as f:
        data = f.read()
    root = strict(data, path)
    tree = root.getroottree()
    print("encoding " + tree.docinfo.encoding)
    frames = [f.get("src") for f in root.iter(XHTML + "frame")]
    if not frames:
        fail("no frames in %s" % path)
    pages = []
    for src in frames:
        frame_path = local_file(path, src)
        if not os.path.exists(frame_path):
            fail("frame %s missing" % src)
        doc = strict(open(frame_path, "rb").read(), src)
        # The navigator: its links name the pages in order.
        for a in doc.iter(XHTML + "a"):
            href = a.get("href")
            if href and href not in pages:
                pages.append(href)
    if not pages:
        fail("no page links")
    nav_dir = os.path.dirname(local_file(path, frames[0]))
    for n, href in enumerate(pages, 1):
        page_path = os.path.join(nav_dir, urllib.parse.unquote(href))
        if not os.path.exists(page_path):
            fail("page %s missing" % href)
        page = strict(open(page_path, "rb").read(), href)
        print("page %d %s" % (n, href))
        for img in page.iter(XHTML + "img"):
            picture = os.path.join(os.path.dirname(page_path), urllib.parse.unquote(img.get("src")))
            if not os.path.exists(picture):
                fail("picture %s missing" % img.get("src"))
            w, h = png_size(picture)
            print("picture %s %dx%d" % (img.get("src"), w, h))
        for t in texts_of(page):
            print("text " + escaped(t))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "xls":
        dump_xls(path)
    elif kind == "ods":
        check_ods(path)
    elif kind == "csv":
        dump_csv(path)
    elif kind == "pictures":
        dump_pictures(path)
    elif kind == "rtf":
        dump_rtf(path)
    elif kind == "html":
        check_html(path)
    else:
        fail("unknown check " + kind)


if __name__ == "__main__":
    main()
