/*
 * Writes a prepared report as an HTML frameset with its pages, navigator and pictures. HtmlPages
 * turns one page into absolutely positioned XHTML and collects the PNG pictures of its gradients.
 * exportHtml first writes every file into a fresh temporary folder beside the target. It then
 * moves any older folder aside and renames the new one into place, and writes the frameset file
 * last. On each failure it rolls back what it has done.
 */
#include "printing/export/HtmlExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "base/TextUtil.h"
#include "printing/export/ExportFile.h"
#include "printing/export/GradientPicture.h"
#include "printing/export/MarkupText.h"

namespace printing {

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr const char* kNavigatorFile = "nav.html";
constexpr const char* kNavigatorFrame = "navigator";
constexpr const char* kPageFrame = "page";
constexpr int kNavigatorWidth = 150;

// Two decimals at most, without trailing zeros: 12.5 gives "12.5px" and 3 gives "3px".
std::string px(double v) { return decimal(v, 2) + "px"; }

// Page indexes are zero-based, but file names start at one: index 0 is "page1.html".
std::string pageFile(std::size_t page) { return "page" + std::to_string(page + 1) + ".html"; }

// A file name as a relative URL: every byte but the unreserved ones percent-encoded.
std::string urlOf(std::string_view name) {
    // Each byte is encoded on its own, so a Cyrillic name becomes its UTF-8 bytes in %XX form, and
    // a space becomes "%20". The high nibble is written first, then the low one.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The declared charset must match the bytes, and exportHtml converts every document with
// cp1251WithCharacterReferences before it writes it. The title is escaped here. The head text,
// such as kPageStyle, goes in as it is, just before </head>.
std::string documentStart(const char* dtd, const std::string& title, const std::string& head = {}) {
    return std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n") + dtd +
           "\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ru\" lang=\"ru\">\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" />\n<title>" +
           xmlEscaped(title) + "</title>\n" + head + "</head>\n";
}

constexpr const char* kStrict =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
constexpr const char* kTransitional =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";
constexpr const char* kFrameset =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">";

// Fixed width, centred, no background of its own: the page is a box of its paper's size.
constexpr const char* kPageStyle =
    "<style type=\"text/css\">\n"
    "body { margin: 0; padding: 8px 0; }\n"
    ".page { position: relative; margin: 0 auto; overflow: hidden; }\n"
    ".m { position: absolute; overflow: hidden; box-sizing: border-box; }\n"
    ".p { position: absolute; }\n"
    ".l { position: absolute; white-space: pre; }\n"
    "</style>\n";

std::string fontStyle(const FontSpec& f) {
    std::string s = "font-family:'" + xmlEscaped(f.family) + "',sans-serif;font-size:" + px(f.height) +
                    ";color:" + hexColour(f.color);
    if (f.bold) s += ";font-weight:bold";
    if (f.italic) s += ";font-style:italic";
    if (f.underline) s += ";text-decoration:underline";
    return s;
}

std::string boxStyle(const Rect& r) {
    return "left:" + px(r.left) + ";top:" + px(r.top) + ";width:" + px(r.width) + ";height:" + px(r.height);
}

// pictureNames_ lives as long as the object does, so a picture already made for an earlier page is
// referenced and not added again. The caller must pass the same pictures map for every page, or a
// later page may point at a file that no map holds.
class HtmlPages {
public:
    explicit HtmlPages(const PreparedReport& report) : report_(report) {}

    // The page's document; the gradients it shows get pictures in `pictures` (file -> PNG).
    std::string page(std::size_t index, std::map<std::string, std::vector<std::uint8_t>>& pictures) {
        // index must be below report_.pages.size(); operator[] does not check it.
        const PreparedPage& page = report_.pages[index];
        std::string body = "<body>\n<div class=\"page\" style=\"width:" + px(page.widthUnits()) +
                           ";height:" + px(page.heightUnits()) + "\">\n";
        // Pictures first: the texts and frames drawn over them stay visible.
        for (const PreparedBand& band : page.bands)
            for (const PreparedObject& o : band.objects)
                if (const auto* g = std::get_if<PreparedGradient>(&o)) body += picture(*g, pictures);
        // In reading order: a reader that ignores the positions still sees the texts in turn.
        for (const PreparedBand& band : page.bands) {
            std::vector<const PreparedObject*> objects;
            for (const PreparedObject& o : band.objects)
                if (!std::holds_alternative<PreparedGradient>(o)) objects.push_back(&o);
            // stable_sort keeps the band's own order for objects that start at the same top and
            // left.
            std::stable_sort(objects.begin(), objects.end(), [](const PreparedObject* a, const PreparedObject* b) {
                const Rect &ra = rectOf(*a), &rb = rectOf(*b);
                return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
            });
            for (const PreparedObject* o : objects) {
                if (const auto* t = std::get_if<PreparedText>(o)) body += text(*t);
                if (const auto* r = std::get_if<PreparedRich>(o)) body += rich(*r);
            }
        }
        body += "</div>\n</body>\n</html>\n";
        // The page's document title numbers pages from one, like the file names do.
        return documentStart(kStrict, "Страница " + std::to_string(index + 1), kPageStyle) + body;
    }

private:
    std::string picture(const PreparedGradient& g, std::map<std::string, std::vector<std::uint8_t>>& pictures) {
        std::vector<std::uint8_t> png = gradientPng(g);
        // Pictures are keyed by their PNG bytes, so two gradients that draw the same pixels share
        // one file. Names count the distinct pictures, so the first new one is picture1.png.
        auto known = pictureNames_.find(png);
        if (known == pictureNames_.end()) {
            const std::string name = "picture" + std::to_string(pictureNames_.size() + 1) + ".png";
            known = pictureNames_.emplace(png, name).first;
            pictures.emplace(name, std::move(png));
        }
        // The box style sets the layout size, and the browser scales the PNG to it when rounding
        // or clamping made the pixel size differ.
        return "<img class=\"p\" src=\"" + urlOf(known->second) + "\" alt=\"\" style=\"" + boxStyle(g.rect) + "\" />\n";
    }

    static std::string text(const PreparedText& t) {
        std::string style = boxStyle(t.rect) + ";" + fontStyle(t.font) + ";line-height:" + px(t.lineHeight);
        if (t.fill) style += ";background-color:" + hexColour(*t.fill);
        const std::string line = px(t.frame.width) + " solid " + hexColour(t.frame.color);
        // Each frame bit that is set adds a border on that side, all with the same width and
        // colour.
        const std::pair<std::uint8_t, const char*> sides[] = {
            {frame::Left, "left"}, {frame::Top, "top"}, {frame::Right, "right"}, {frame::Bottom, "bottom"}};
        for (const auto& [bit, side] : sides)
            if (t.frame.lines & bit) style += std::string(";border-") + side + ":" + line;
        // The lines where the engine placed them; an empty line keeps its place too.
        std::string out = "<div class=\"m\" style=\"" + style + "\">";
        // Each line is placed absolutely inside the .m box at the position the engine computed,
        // and white-space: pre keeps its spaces.
        for (const PreparedTextLine& l : t.lines)
            out += "<div class=\"l\" style=\"left:" + px(l.x) + ";top:" + px(l.top) + "\">" + xmlEscaped(l.text) +
                   "</div>";
        return out + "</div>\n";
    }

    // Each run of a rich line gets its own div with its own font; the runs of a line share the
    // line's top and height.
    static std::string rich(const PreparedRich& r) {
        std::string out = "<div class=\"m\" style=\"" + boxStyle(r.rect) + "\">";
        for (const PreparedRichLine& line : r.lines)
            for (const PreparedRichRun& run : line.runs)
                out += "<div class=\"l\" style=\"left:" + px(run.x) + ";top:" + px(line.top) + ";" +
                       fontStyle(run.font) + ";line-height:" + px(line.height) + "\">" + xmlEscaped(run.text) +
                       "</div>";
        return out + "</div>\n";
    }

    const PreparedReport& report_;
    std::map<std::vector<std::uint8_t>, std::string> pictureNames_;
};

// Each link loads its page into the page frame named by kPageFrame, so the navigator frame stays
// as it is.
std::string navigator(std::size_t pages) {
    std::string body = "<body>\n<p><b>Страницы</b></p>\n";
    for (std::size_t i = 0; i < pages; ++i)
        body +=
            "<p><a href=\"" + pageFile(i) + "\" target=\"" + kPageFrame + "\">" + std::to_string(i + 1) + "</a></p>\n";
    return documentStart(kTransitional, "Страницы") + body + "</body>\n</html>\n";
}

// The frameset's sources are relative to the frameset file, because the page folder lies beside
// it. With no pages, the page frame shows the navigator.
std::string frameset(const std::string& title, const std::string& folderUrl, std::size_t pages) {
    const std::string first = folderUrl + "/" + pageFile(0);
    return documentStart(kFrameset, title) + "<frameset cols=\"" + std::to_string(kNavigatorWidth) +
           ",*\">\n<frame name=\"" + kNavigatorFrame + "\" src=\"" + folderUrl + "/" + kNavigatorFile +
           "\" />\n<frame name=\"" + kPageFrame + "\" src=\"" + (pages > 0 ? first : folderUrl + "/" + kNavigatorFile) +
           "\" />\n<noframes>\n<body>\n<p><a href=\"" + first + "\">" + xmlEscaped(title) +
           "</a></p>\n</body>\n</noframes>\n</frameset>\n</html>\n";
}

// Adds the system's message for the error code to the given text.
base::Result failure(const std::string& what, const std::error_code& e) {
    return base::Result::failure(what + ": " + e.message());
}

}  // namespace

// withoutExtension drops the extension, so "report.htm" gives "report.files".
std::string htmlPagesFolder(const std::string& path) { return base::withoutExtension(path) + ".files"; }

base::Result exportHtml(const engine::PreparedReport& report, const std::string& path) {
    if (path.empty()) return base::Result::failure("не задано имя файла");
    const fs::path folder(htmlPagesFolder(path));

    // Everything is written into a new folder beside, which takes the folder's name only
    // when it is whole.
    std::string pattern = folder.string() + ".XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern in place, so after it succeeds pattern holds the path
    // of the folder it made.
    if (!::mkdtemp(pattern.data()))
        return base::Result::failure("не удалось создать папку рядом с \"" + path + "\": " + std::strerror(errno));
    const fs::path fresh(pattern);
    std::error_code e;
    // Removes the fresh folder and all it holds, then passes the failure through. Errors from the
    // removal are ignored.
    const auto abandon = [&](base::Result r) {
        fs::remove_all(fresh, e);
        return r;
    };

    HtmlPages pages(report);
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    // The pictures map fills while the pages are rendered, so the pictures can only be written
    // after the last page.
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const base::Result written =
            writeExportFile((fresh / pageFile(i)).string(), cp1251WithCharacterReferences(pages.page(i, pictures)));
        if (!written) return abandon(written);
    }
    for (const auto& [name, png] : pictures)
        if (base::Result written = writeExportFile((fresh / name).string(), png); !written) return abandon(written);
    if (base::Result written = writeExportFile((fresh / kNavigatorFile).string(),
                                               cp1251WithCharacterReferences(navigator(report.pages.size())));
        !written)
        return abandon(written);
    // mkdtemp makes the folder private; the pages get the rights of any new folder.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0755.
    fs::permissions(fresh, static_cast<fs::perms>(0777 & ~mask), e);

    // An older export's folder steps aside until the new one is in place.
    fs::path old;
    // If exists fails, it returns false and sets e, so the export goes on as if there were no
    // older folder.
    if (fs::exists(folder, e)) {
        std::string oldPattern = folder.string() + ".old.XXXXXX";
        // The older folder is moved inside a new temporary folder as old/<folder name>, which
        // keeps its name for restore.
        if (!::mkdtemp(oldPattern.data()))
            return abandon(base::Result::failure("не удалось заменить папку \"" + folder.string() +
                                                 "\": " + std::strerror(errno)));
        old = oldPattern;
        fs::rename(folder, old / folder.filename(), e);
        if (e) {
            // The rename failed, so old is still empty and remove clears it.
            fs::remove(old);
            return abandon(failure("не удалось заменить папку \"" + folder.string() + "\"", e));
        }
    }
    // Undoes the swap: it moves the new folder back to fresh so that abandon deletes it, then puts
    // the older folder back and removes its temporary parent.
    const auto restore = [&](base::Result r) {
        std::error_code ignored;
        fs::rename(folder, fresh, ignored);
        if (!old.empty()) {
            fs::rename(old / folder.filename(), folder, ignored);
            fs::remove(old, ignored);
        }
        return abandon(r);
    };
    // The target name is free at this point, because any older folder was moved aside just above.
    fs::rename(fresh, folder, e);
    if (e) return restore(failure("не удалось записать папку \"" + folder.string() + "\"", e));

    // The frameset's title is the target file's name without its extension.
    const std::string title = base::withoutExtension(base::fileNameOf(path));
    // The frameset goes last, so it is only written once every file it references is in place.
    const base::Result written = writeExportFile(
        path, cp1251WithCharacterReferences(frameset(title, urlOf(folder.filename().string()), report.pages.size())));
    // If the frameset cannot be written, the older folder comes back.
    if (!written) return restore(written);
    // The older export is deleted only after every step has succeeded. Errors from the deletion
    // are ignored.
    if (!old.empty()) fs::remove_all(old, e);
    return {};
}

}  // namespace printing
