#include "printing/render/PdfExport.h"

#include <unistd.h>
#include <zlib.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QPdfWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "printing/export/ExportFile.h"
#include "printing/render/PagePainter.h"
#include "printing/render/PdfContent.h"

namespace printing::render {

namespace {

constexpr int kPdfResolution = 1200;

// Qt's own PDF of the pages, into a temporary file: a report of thousands of pages would
// otherwise be held in memory twice, as Qt's PDF and as the rewritten one.
bool paintPdf(const engine::PreparedReport& report, const std::string& creator, QTemporaryFile& out,
              engine::WorkProgress* progress) {
    if (!out.open()) return false;
    {
        QPdfWriter writer(&out);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QString::fromStdString(creator));
        // The fills of one colour drawn together: the compaction joins them in any case, and Qt
        // then sets no pen and brush around each.
        if (!paintPages(writer, report, 0, report.pages.size(), std::nullopt, progress, true)) return false;
    }
    return out.flush() && out.size() > 0;
}

// The glyph widths of the page's fonts that Qt writes: composite fonts of two-byte codes
// (Identity-H) over one TrueType font whose /W gives the widths by code.
PdfPageFonts fontsOf(QPDFObjectHandle resources) {
    PdfPageFonts fonts;
    if (!resources.isDictionary()) return fonts;
    QPDFObjectHandle dict = resources.getKey("/Font");
    if (!dict.isDictionary()) return fonts;
    for (auto [name, font] : dict.ditems()) {
        if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0") ||
            !font.getKey("/Encoding").isNameAndEquals("/Identity-H"))
            continue;
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (!descendants.isArray() || descendants.getArrayNItems() != 1) continue;
        QPDFObjectHandle cid = descendants.getArrayItem(0);
        if (!cid.isDictionary()) continue;
        PdfFontWidths widths;
        if (QPDFObjectHandle dw = cid.getKey("/DW"); dw.isNumber()) widths.defaultWidth = dw.getNumericValue();
        QPDFObjectHandle w = cid.getKey("/W");
        if (w.isArray()) {
            // "first [w w ...]" and "first last w", the codes bounded by the two-byte range.
            const int n = w.getArrayNItems();
            bool known = true;
            for (int i = 0; known && i + 1 < n;) {
                QPDFObjectHandle first = w.getArrayItem(i);
                QPDFObjectHandle next = w.getArrayItem(i + 1);
                if (!first.isInteger() || first.getIntValue() < 0 || first.getIntValue() > 0xFFFF) {
                    known = false;
                } else if (next.isArray()) {
                    const long long code = first.getIntValue();
                    const int count = next.getArrayNItems();
                    for (int k = 0; known && k < count && code + k <= 0xFFFF; ++k) {
                        QPDFObjectHandle v = next.getArrayItem(k);
                        known = v.isNumber();
                        if (known) widths.widths[static_cast<int>(code + k)] = v.getNumericValue();
                    }
                    i += 2;
                } else if (i + 2 < n && next.isInteger() && w.getArrayItem(i + 2).isNumber()) {
                    const long long last = std::min<long long>(next.getIntValue(), 0xFFFF);
                    const double v = w.getArrayItem(i + 2).getNumericValue();
                    for (long long code = first.getIntValue(); code <= last; ++code)
                        widths.widths[static_cast<int>(code)] = v;
                    i += 3;
                } else {
                    known = false;
                }
            }
            if (!known) continue;
        }
        fonts.emplace(name.substr(1), std::move(widths));
    }
    return fonts;
}

// The data of a stream compressed with Flate (zlib's format, as Qt writes its content);
// nothing when it does not inflate whole. `limit` bounds the inflated size.
std::optional<std::string> inflated(std::string_view compressed, std::size_t limit) {
    // zlib counts its input in 32 bits: a longer stream is left to qpdf.
    if (compressed.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK && out.size() < limit) {
        const std::size_t at = out.size();
        out.resize(std::min(limit, std::max<std::size_t>(at * 2, 1 << 16)));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = static_cast<uInt>(out.size() - at);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

// Each page's content in its compact form; a page whose content the compaction does not
// know is left as Qt wrote it. The compaction of a page needs nothing of qpdf: the pages of
// a batch are inflated and compacted side by side, their content read and replaced here
// (qpdf is not shared between threads), a batch at a time so that a long report is never
// held whole. A content qpdf must decode itself (not plain Flate, or not inflated here) is
// decoded by qpdf and compacted after the batch.
void compactPages(QPDF& pdf) {
    constexpr std::size_t kBatch = 8;
    // Content beyond this is no page Qt wrote: it is left to qpdf to decode.
    constexpr std::size_t kMaxContent = std::size_t(1) << 30;
    struct Page {
        QPDFObjectHandle contents;
        std::shared_ptr<Buffer> data;  // as stored: Flate-compressed
        PdfPageFonts fonts;
        std::optional<std::string> compact;
        bool decoded = false;  // inflated here
    };
    const auto view = [](const Buffer& b) {
        return std::string_view(reinterpret_cast<const char*>(b.getBuffer()), b.getSize());
    };
    const auto compact = [&view](Page& p) {
        const std::optional<std::string> content = inflated(view(*p.data), kMaxContent);
        p.decoded = content.has_value();
        if (content) p.compact = compactPageContent(*content, p.fonts);
    };
    const auto isPlainFlate = [](QPDFObjectHandle& contents) {
        QPDFObjectHandle dict = contents.getDict();
        QPDFObjectHandle filter = dict.getKey("/Filter");
        if (filter.isArray() && filter.getArrayNItems() == 1) filter = filter.getArrayItem(0);
        return filter.isNameAndEquals("/FlateDecode") && dict.getKey("/DecodeParms").isNull();
    };
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (std::size_t first = 0; first < pages.size(); first += kBatch) {
        std::vector<Page> batch;
        for (std::size_t i = first; i < std::min(pages.size(), first + kBatch); ++i) {
            QPDFObjectHandle contents = pages[i].getObjectHandle().getKey("/Contents");
            if (!contents.isStream()) continue;
            batch.push_back({contents, isPlainFlate(contents) ? contents.getRawStreamData() : nullptr,
                             fontsOf(pages[i].getAttribute("/Resources", false)), std::nullopt});
        }
        std::vector<std::future<void>> others;
        for (std::size_t i = 1; i < batch.size(); ++i)
            if (batch[i].data) others.push_back(std::async(std::launch::async, compact, std::ref(batch[i])));
        if (!batch.empty() && batch[0].data) compact(batch[0]);
        for (std::future<void>& f : others)
            f.get();
        for (Page& p : batch) {
            if (!p.decoded) {
                const std::shared_ptr<Buffer> data = p.contents.getStreamData(qpdf_dl_generalized);
                p.compact = compactPageContent(view(*data), p.fonts);
            }
            if (p.compact)
                p.contents.replaceStreamData(*p.compact, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
    }
}

}  // namespace

void registerPdfExport(ExportWriters& writers, std::function<std::string()> author) {
    writers.add(exchange::ExportFormat::Pdf,
                {.needsPages = true,
                 .showsProgress = true,
                 .write = [author = std::move(author)](const ExportInput& in) -> base::Result {
                     if (in.path.empty()) return base::Result::failure("не задано имя файла PDF");
                     PdfExport pdf(pdfExportInfo(author()));
                     if (!pdf.Write(*in.pages, in.path, in.progress)) return base::Result::failure(pdf.errorString());
                     return {};
                 }});
}

PdfDocumentInfo pdfExportInfo(std::string author) {
    return {std::move(author), "VentrixGas PDF Export", "VentrixGas", "VentrixGas"};
}

bool PdfExport::Write(const engine::PreparedReport& report, const std::string& path, engine::WorkProgress* progress) {
    error_.clear();
    QTemporaryFile painted;
    if (!paintPdf(report, info_.creator, painted, progress)) {
        error_ = "не удалось построить страницы PDF";
        return false;
    }

    // The rewritten PDF goes into a second temporary file, mapped for the replacement of
    // the target: qpdf's own buffer would hold it twice over.
    QTemporaryFile rewritten;
    if (!rewritten.open()) {
        error_ = "не удалось создать временный файл PDF";
        return false;
    }
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(painted.fileName().toStdString().c_str());
        compactPages(pdf);
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(info_.author));
        info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(info_.subject));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(info_.creator));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(info_.producer));

        QPDFWriter writer(pdf);
        FILE* out = ::fdopen(::dup(rewritten.handle()), "wb");
        if (!out) throw std::runtime_error("нет временного файла");
        writer.setOutputFile("report", out, true);
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
    } catch (const std::exception& e) {
        error_ = std::string("не удалось записать PDF: ") + e.what();
        return false;
    }
    const qint64 size = rewritten.size();
    const uchar* bytes = size > 0 ? rewritten.map(0, size) : nullptr;
    if (!bytes) {
        error_ = "не удалось прочитать временный файл PDF";
        return false;
    }
    const base::Result written = writeExportFile(path, std::span(bytes, static_cast<std::size_t>(size)));
    error_ = written.errorString();
    return written.ok();
}

}  // namespace printing::render
