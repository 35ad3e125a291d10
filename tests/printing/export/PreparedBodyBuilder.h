#pragma once
// Prepared-report files written field by field, without a report in memory: files far
// larger than any report, and files that break the format's limits, which the writer
// refuses to write. For the reader's tests and the preview's Open benchmark.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "printing/export/PreparedReportFormat.h"

namespace testsupport {

// A whole file of the version around a body, with its true length and checksum.
inline std::vector<std::uint8_t> preparedFileOf(const std::vector<std::uint8_t>& body,
                                                std::uint32_t version = printing::prepared::kCurrentVersion) {
    using namespace printing::prepared;
    std::vector<std::uint8_t> f(kHeaderSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), f.begin());
    auto put = [&](std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(8, version, 4);
    put(16, body.size(), 8);
    put(24, Crc32(body.data(), body.size()), 4);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A body of the version; each call appends its element.
class PreparedBodyBuilder {
public:
    explicit PreparedBodyBuilder(std::uint32_t version = printing::prepared::kCurrentVersion) : version_(version) {}

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f64(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    void rect(double left, double top, double width, double height) {
        for (const double v : {left, top, width, height})
            f64(v);
    }
    void color() {
        for (int i = 0; i < 3; ++i)
            u8(0);
    }
    void font(const std::string& family = "Arial", double height = 12) {
        str(family);
        f64(height);
        u8(0);
        color();
    }
    void report(std::uint32_t pages) {
        str("Hostile");
        f64(44000);
        u32(pages);
    }
    void page(std::uint32_t bands) {
        u32(9);
        f64(210);
        f64(297);
        u8(0);
        for (int i = 0; i < 4; ++i)
            f64(10);
        u32(bands);
    }
    void band(std::uint32_t objects) {
        u8(3);
        str("MasterData1");
        f64(40);
        f64(1000);
        u32(objects);
    }
    // A report of one page with one band of `objects` objects, which follow.
    void oneBandReport(std::uint32_t objects) {
        report(1);
        page(1);
        band(objects);
    }
    // A text object of `lines` lines, each `line` long, whole text `whole`.
    void text(const std::string& whole, std::uint32_t lines, const std::string& line) {
        u8(static_cast<std::uint8_t>(printing::prepared::ObjectTag::Text));
        str("Memo1");
        rect(75, 40, 600, 20);
        str(whole);
        font();
        u8(15);
        color();
        f64(1);
        u8(0);
        u8(0);
        u8(0);
        f64(2);
        f64(1);
        f64(16);
        u32(lines);
        for (std::uint32_t i = 0; i < lines; ++i) {
            str(line);
            f64(2);
            f64(1 + 16.0 * (i % 60));
            f64(14 + 16.0 * (i % 60));
            f64(500);
        }
        str("");
        u8(0);
    }
    void gradient(std::uint32_t i) {
        u8(static_cast<std::uint8_t>(printing::prepared::ObjectTag::Gradient));
        str("");
        rect(75 + i % 600, 40 + i % 1000, 10, 10);
        color();
        color();
        u8(0);
    }
    // A page of `count` gradients, as many to a band as a band holds.
    void gradientPage(std::uint32_t count) {
        const std::uint32_t perBand = printing::prepared::kMaxObjectsPerBand;
        page((count + perBand - 1) / perBand);
        for (std::uint32_t first = 0; first < count; first += perBand) {
            const std::uint32_t n = std::min(perBand, count - first);
            band(n);
            for (std::uint32_t i = 0; i < n; ++i)
                gradient(i);
        }
    }
    // A rich-text object of `lines` lines, each of `runs` runs.
    void rich(std::uint32_t lines, std::uint32_t runs) {
        richObject(lines);
        for (std::uint32_t i = 0; i < lines; ++i) {
            richLine(i, runs);
            for (std::uint32_t k = 0; k < runs; ++k)
                run(k);
            cells(0);
        }
    }
    // Its parts, for runs and cells of their own: the object's head, then each line's head
    // followed by its runs, then (from version 2) its cells.
    void richObject(std::uint32_t lines) {
        u8(static_cast<std::uint8_t>(printing::prepared::ObjectTag::Rich));
        str("Rich1");
        rect(75, 40, 690, 1000);
        u32(lines);
    }
    void richLine(std::uint32_t i, std::uint32_t runs) {
        f64(16.0 * (i % 60));
        f64(16);
        f64(13 + 16.0 * (i % 60));
        u8(0);
        u8(0);
        u32(runs);
    }
    void run(std::uint32_t k, const std::string& family = "Arial", double height = 12) {
        str("ab");
        font(family, height);
        f64(k * 20.0);
        f64(18);
        if (version_ == printing::prepared::kVersion1) return;
        f64(0);
        u8(0);
    }
    // A picture's run (version 2): its kind, size in twips and data, which claims `length`
    // bytes and holds `data`.
    void pictureRun(std::uint8_t kind, std::uint32_t length, const std::string& data) {
        str("");
        font();
        f64(0);
        f64(40);
        f64(20);
        u8(1);
        u8(kind);
        u32(600);
        u32(300);
        u32(length);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    // A report of one page whose one rich-text line is one picture.
    void onePictureReport(std::uint8_t kind, std::uint32_t length, const std::string& data) {
        oneBandReport(1);
        richObject(1);
        richLine(0, 1);
        pictureRun(kind, length, data);
        cells(0);
    }
    // A line's cell count (nothing in version 1); each cell follows with cell().
    void cells(std::uint32_t n) {
        if (version_ != printing::prepared::kVersion1) u32(n);
    }
    // A cell's head; its `lines` lines follow.
    void cell(std::uint32_t lines) {
        f64(10);
        f64(100);
        u8(15);
        u8(0);
        u32(lines);
    }

    // The whole file: the header with the body's true length and checksum, then the body.
    std::vector<std::uint8_t> file() const { return preparedFileOf(bytes_, version_); }
    void save(const std::string& path) const {
        const std::vector<std::uint8_t> f = file();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::uint32_t version_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace testsupport
