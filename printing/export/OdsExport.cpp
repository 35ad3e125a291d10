/*
 * Builds an OpenDocument spreadsheet package in memory from a prepared report and writes it to a
 * file. contentXml turns each page into a SheetGrid and then into one table. While it does so, a
 * shared Styles object gathers one automatic style per distinct column width, row height or cell
 * look, and a shared Pictures map gathers one PNG per gradient. The manifest lists those pictures,
 * so buildOdsPackage must build the content before the manifest. The entries go to buildZipArchive
 * with "mimetype" first, and exportOds writes the bytes only after the whole package has been
 * built.
 */
#include "printing/export/OdsExport.h"

#include <map>
#include <span>

#include "base/DayDate.h"
#include "printing/export/ExportFile.h"
#include "printing/export/GradientPicture.h"
#include "printing/export/MarkupText.h"
#include "printing/export/SheetGrid.h"
#include "printing/export/ZipPackage.h"

namespace printing {

namespace {

using namespace engine;

// Used twice: as the body of the "mimetype" entry and as the media type of the manifest's root
// entry.
constexpr const char* kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
// The stored settings of the OpenDocument filter.
constexpr const char* kCreator = "FastReport";
constexpr const char* kLanguage = "en";

// Every XML part starts with this declaration, and content, styles and meta share the namespace
// list below.
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " office:version=\"1.2\"";

// Layout units to inches with four decimals, the unit that column widths, row heights and picture
// frames use.
std::string inches(double units) { return decimal(units / kUnitsPerInch, 4) + "in"; }
// Font sizes in points: units × 72 / kUnitsPerInch, so a height of exactly one inch gives
// "72.00pt".
std::string points(double units) { return decimal(units * 72.0 / kUnitsPerInch, 2) + "pt"; }

// The text of a cell as paragraphs: one per line, runs of blanks and tabs as ODF keeps them.
std::string paragraphs(const std::string& text) {
    // Each '\n' closes one paragraph, so empty text gives one empty paragraph and a trailing
    // newline gives an extra empty paragraph at the end.
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // For the last line, end is npos and substr takes the rest of the text.
        const std::string_view line =
            std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        out += "<text:p>";
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == '\t') {
                out += "<text:tab/>";
                ++i;
            } else if (line[i] == ' ') {
                // n is the length of the whole run of blanks, so the run is written once. For
                // example, "a  b" gives "a", then a plain ' ' and "<text:s/>", then "b". A line
                // that starts with "   x" gives <text:s text:c="3"/> before "x".
                std::size_t n = 0;
                while (i + n < line.size() && line[i + n] == ' ')
                    ++n;
                // One blank inside a line is plain text; the others (and a leading one) are counted.
                std::size_t counted = n;
                if (i > 0) {
                    out += ' ';
                    --counted;
                }
                if (counted == 1) out += "<text:s/>";
                if (counted > 1) out += "<text:s text:c=\"" + std::to_string(counted) + "\"/>";
                i += n;
            } else {
                std::size_t n = 0;
                while (i + n < line.size() && line[i + n] != ' ' && line[i + n] != '\t')
                    ++n;
                // Only the non-blank pieces are escaped. Blanks and tabs become ODF elements,
                // which would otherwise collapse.
                out += xmlEscaped(line.substr(i, n));
                i += n;
            }
        }
        out += "</text:p>";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::string cellStyleBody(const SheetCell& cell) {
    std::string cellProps;
    if (cell.fill) cellProps += " fo:background-color=\"" + hexColour(*cell.fill) + "\"";
    // One border description serves every side whose bit is set in frame.lines, so all drawn sides
    // share width and colour.
    const std::string line =
        decimal(cell.frame.width * 72.0 / kUnitsPerInch, 2) + "pt solid " + hexColour(cell.frame.color);
    const std::pair<std::uint8_t, const char*> sides[] = {
        {frame::Left, "left"}, {frame::Top, "top"}, {frame::Right, "right"}, {frame::Bottom, "bottom"}};
    for (const auto& [bit, side] : sides)
        if (cell.frame.lines & bit) cellProps += std::string(" fo:border-") + side + "=\"" + line + "\"";
    // Anything other than Center or Bottom is treated as top, and any horizontal alignment other
    // than Center or Right is treated as start.
    const char* valign = cell.valign == VAlign::Center ? "middle" : cell.valign == VAlign::Bottom ? "bottom" : "top";
    cellProps += std::string(" style:vertical-align=\"") + valign + "\"";
    if (cell.wrap) cellProps += " fo:wrap-option=\"wrap\"";
    const char* align = cell.halign == HAlign::Center ? "center" : cell.halign == HAlign::Right ? "end" : "start";
    std::string textProps = " fo:font-family=\"" + xmlEscaped(cell.font.family) + "\" fo:font-size=\"" +
                            points(cell.font.height) + "\" fo:color=\"" + hexColour(cell.font.color) + "\"";
    if (cell.font.bold) textProps += " fo:font-weight=\"bold\"";
    if (cell.font.italic) textProps += " fo:font-style=\"italic\"";
    if (cell.font.underline)
        textProps +=
            " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
            " style:text-underline-color=\"font-color\"";
    // The returned body is the key by which Styles tells cell looks apart, so identical cells
    // share one style name.
    return "<style:table-cell-properties" + cellProps + "/><style:paragraph-properties fo:text-align=\"" + align +
           "\"/><style:text-properties" + textProps + "/>";
}

// Automatic styles shared by every sheet: one per distinct look, named by its family.
class Styles {
public:
    std::string nameOf(const std::string& family, const std::string& prefix, const std::string& body) {
        // The key joins family and body, so the same body under two families makes two styles. The
        // number comes from one counter shared by all families. For example, a first column style
        // is "co1", the next new row style "ro2", and the next new cell look "ce3". Only a new key
        // appends XML; a repeat returns the existing name.
        auto [it, added] = names_.try_emplace(family + '\n' + body, prefix + std::to_string(names_.size() + 1));
        if (added)
            xml_ += "<style:style style:name=\"" + it->second + "\" style:family=\"" + family + "\">" + body +
                    "</style:style>";
        return it->second;
    }
    const std::string& xml() const { return xml_; }

private:
    std::map<std::string, std::string> names_;
    std::string xml_;
};

// The package's pictures: path in the package -> PNG.
using Pictures = std::map<std::string, std::vector<std::uint8_t>>;

// The sheet's gradients as PNG pictures behind its cells, where they lie on the sheet.
std::string shapesXml(const SheetGrid& grid, Pictures& pictures) {
    if (grid.pictures.empty()) return {};
    std::string x = "<table:shapes>";
    for (const SheetPicture& p : grid.pictures) {
        // The map is shared by all sheets, so the paths run gradient1.png, gradient2.png and so on
        // across the whole document.
        const std::string path = "Pictures/gradient" + std::to_string(pictures.size() + 1) + ".png";
        pictures.emplace(path, gradientPng(p.gradient));
        // z-index 0 together with table-background="true" puts the picture behind the cells. The
        // frame's position and size are the grid picture's, in inches.
        x += "<draw:frame draw:name=\"" + xmlEscaped(p.gradient.name) + "\" draw:z-index=\"0\"" +
             " table:table-background=\"true\" svg:x=\"" + inches(p.x) + "\" svg:y=\"" + inches(p.y) +
             "\" svg:width=\"" + inches(p.width) + "\" svg:height=\"" + inches(p.height) +
             "\"><draw:image xlink:href=\"" + path +
             "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
    }
    return x + "</table:shapes>";
}

std::string sheetXml(const std::string& name, const SheetGrid& grid, Styles& styles, Pictures& pictures) {
    // The shapes go right after the table's opening tag, before any column or row.
    std::string x = "<table:table table:name=\"" + xmlEscaped(name) + "\">" + shapesXml(grid, pictures);
    if (grid.cells.empty())
        return x + "<table:table-column/><table:table-row><table:table-cell/></table:table-row></table:table>";
    for (const double w : grid.columnWidths)
        x += "<table:table-column table:style-name=\"" +
             styles.nameOf("table-column", "co",
                           "<style:table-column-properties style:column-width=\"" + inches(w) + "\"/>") +
             "\"/>";
    const std::size_t columns = grid.columnWidths.size();
    // What lies in each grid cell: the index of the cell anchored there, or a mark.
    constexpr std::ptrdiff_t kEmpty = -1, kCovered = -2;
    // Precondition: every cell's rows and columns lie inside rowHeights × columnWidths, since the
    // index is computed directly from them.
    std::vector<std::ptrdiff_t> at(grid.rowHeights.size() * columns, kEmpty);
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        const SheetCell& c = grid.cells[i];
        // The whole span is marked covered first and the anchor is then overwritten with the
        // cell's index. For example, with 3 columns, a cell at row 0, column 1, spanning to row 1,
        // column 2, marks slots 1, 2, 4 and 5 and then sets slot 1 to its index.
        for (int r = c.row; r <= c.lastRow; ++r)
            for (int k = c.column; k <= c.lastColumn; ++k)
                at[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(k)] = kCovered;
        at[static_cast<std::size_t>(c.row) * columns + static_cast<std::size_t>(c.column)] =
            static_cast<std::ptrdiff_t>(i);
    }
    for (std::size_t r = 0; r < grid.rowHeights.size(); ++r) {
        // A row's style depends only on its height, so rows of equal height share one "ro" style.
        x += "<table:table-row table:style-name=\"" +
             styles.nameOf("table-row", "ro",
                           "<style:table-row-properties style:row-height=\"" + inches(grid.rowHeights[r]) +
                               "\" style:use-optimal-row-height=\"false\"/>") +
             "\">";
        for (std::size_t k = 0; k < columns; ++k) {
            const std::ptrdiff_t what = at[r * columns + k];
            if (what == kEmpty) {
                x += "<table:table-cell/>";
                continue;
            }
            if (what == kCovered) {
                x += "<table:covered-table-cell/>";
                continue;
            }
            const SheetCell& c = grid.cells[static_cast<std::size_t>(what)];
            x += "<table:table-cell table:style-name=\"" + styles.nameOf("table-cell", "ce", cellStyleBody(c)) + "\"";
            // Spans are written only for merged cells, as counts that include the anchor: the
            // example above gives 2 columns and 2 rows.
            if (c.lastColumn > c.column || c.lastRow > c.row)
                x += " table:number-columns-spanned=\"" + std::to_string(c.lastColumn - c.column + 1) +
                     "\" table:number-rows-spanned=\"" + std::to_string(c.lastRow - c.row + 1) + "\"";
            // A cell without text keeps its style and span but gets no value type or paragraph.
            if (c.text.empty()) {
                x += "/>";
                continue;
            }
            x += " office:value-type=\"string\">" + paragraphs(c.text) + "</table:table-cell>";
        }
        x += "</table:table-row>";
    }
    return x + "</table:table>";
}

std::string contentXml(const PreparedReport& report, Pictures& pictures) {
    Styles styles;
    std::string tables;
    // Each page gets a grid of its own, built from a one-element span, so cells never merge across
    // pages.
    for (std::size_t p = 0; p < report.pages.size(); ++p)
        tables += sheetXml("Страница " + std::to_string(p + 1), sheetGridOf(std::span(&report.pages[p], 1)), styles,
                           pictures);
    // A report without pages still gets one empty sheet.
    if (tables.empty()) tables = sheetXml("Страница 1", {}, styles, pictures);
    // styles.xml() is read only after every sheet has been built, because building the sheets is
    // what filled it. The styles are nonetheless placed before the body.
    return std::string(kXmlDeclaration) + "<office:document-content" + kNamespaces + "><office:automatic-styles>" +
           styles.xml() + "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
           "</office:spreadsheet></office:body></office:document-content>\n";
}

std::string stylesXml() {
    return std::string(kXmlDeclaration) + "<office:document-styles" + kNamespaces +
           "><office:styles><style:default-style style:family=\"table-cell\"><style:text-properties"
           " fo:font-family=\"Arial\" fo:font-size=\"10pt\"/></style:default-style></office:styles>"
           "</office:document-styles>\n";
}

std::string isoDateTime(const base::DateTimeParts& t) {
    char buf[32];
    // Zero-padded fields give the ISO 8601 form, for example 2024-03-05T09:07:00.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::string metaXml(const base::DateTimeParts* printed) {
    std::string date;
    // The creation date is written only when printedAt decoded, so an undated report has no date
    // in meta.xml.
    if (printed) date = "<meta:creation-date>" + isoDateTime(*printed) + "</meta:creation-date>";
    return std::string(kXmlDeclaration) + "<office:document-meta" + kNamespaces + "><office:meta>" +
           "<meta:initial-creator>" + kCreator + "</meta:initial-creator><dc:creator>" + kCreator +
           "</dc:creator><dc:language>" + kLanguage + "</dc:language>" + date +
           "</office:meta></office:document-meta>\n";
}

std::string manifestXml(const Pictures& pictures) {
    std::string pictureEntries;
    // The std::map yields the pictures sorted by path.
    for (const auto& [path, png] : pictures)
        pictureEntries +=
            "<manifest:file-entry manifest:full-path=\"" + path + "\" manifest:media-type=\"image/png\"/>";
    return std::string(kXmlDeclaration) +
           "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
           " manifest:version=\"1.2\">"
           "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"" +
           kMimeType +
           "\"/>"
           "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
           "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
           "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>" +
           pictureEntries + "</manifest:manifest>\n";
}

}  // namespace

base::Result buildOdsPackage(const engine::PreparedReport& report, std::vector<std::uint8_t>& out) {
    base::DateTimeParts printed;
    // The decoded time serves twice: as the meta date and, when it fits, as the date of the zip
    // entries.
    const bool dated = base::decodeDateTime(report.printedAt, printed);
    // Zip entries are dated 1980 to 2107.
    base::DateTimeParts stamp = printed;
    // Any year outside 1980–2107, or an undecodable date, falls back to 1980-01-01 00:00:00. A
    // report printed in 1975, for example, gets entries dated 1980-01-01.
    if (!dated || printed.year < 1980 || printed.year > 2107) stamp = {1980, 1, 1, 0, 0, 0, 0};
    std::tm tm{};
    tm.tm_year = stamp.year - 1900;
    tm.tm_mon = stamp.month - 1;
    tm.tm_mday = stamp.day;
    tm.tm_hour = stamp.hour;
    tm.tm_min = stamp.minute;
    tm.tm_sec = stamp.second;
    // A value of -1 lets mktime decide daylight saving itself; mktime reads the fields as local
    // time.
    tm.tm_isdst = -1;
    const std::time_t modified = std::mktime(&tm);
    Pictures pictures;
    // The content is built first because it fills `pictures`, which the manifest and the picture
    // entries both need.
    const std::string content = contentXml(report, pictures);
    // The third field is true for the entries stored without compression: "mimetype", which must
    // come first, and the PNGs below.
    std::vector<ZipEntry> entries = {
        {"mimetype", kMimeType, true},
        {"META-INF/manifest.xml", manifestXml(pictures), false},
        {"content.xml", content, false},
        {"styles.xml", stylesXml(), false},
        {"meta.xml", metaXml(dated ? &printed : nullptr), false},
    };
    // PNG is compressed already.
    for (const auto& [path, png] : pictures)
        entries.push_back({path, std::string(png.begin(), png.end()), true});
    return buildZipArchive(entries, modified, out);
}

base::Result exportOds(const engine::PreparedReport& report, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // Building fails before any file is touched, so a failure never leaves a partial file.
    if (base::Result built = buildOdsPackage(report, bytes); !built) return built;
    return writeExportFile(path, bytes);
}

}  // namespace printing
