// Any bytes as a journal day file as the viewer reads it: in one step, in small steps, and
// written in two parts with the reading following the writer. Every way gives the same rows,
// and every cell is one line of text. The first two bytes choose the step and the split.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "journalviewer/JournalDayLines.h"
#include "platform/FileHandle.h"

namespace {

using journalviewer::JournalDayLines;

void readToEnd(JournalDayLines& lines, std::size_t step) {
    JournalDayLines::Progress p;
    while ((p = lines.readStep(step)) == JournalDayLines::Progress::More) {
    }
    if (p != JournalDayLines::Progress::Done) std::abort();
}

void sameRows(const JournalDayLines& a, const JournalDayLines& b) {
    if (a.size() != b.size()) std::abort();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const journalviewer::JournalRow row = a.row(i);
        if (!(row == b.row(i))) std::abort();
        for (const std::string* cell : {&row.date, &row.time, &row.code, &row.text})
            for (const char c : *cell)
                if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t split = bytes.size() * data[1] / 255;
    const std::string path = fuzzsupport::scratchFolder() + "10-3-2021.g_log";
    constexpr double kDate = 44265;  // 10.03.2021

    if (!platform::writeWholeFile(path, bytes.data(), bytes.size())) std::abort();
    JournalDayLines whole;
    whole.Open(path, kDate);
    readToEnd(whole, std::size_t{1} << 20);
    JournalDayLines stepped;
    stepped.Open(path, kDate);
    readToEnd(stepped, step);
    sameRows(whole, stepped);

    // The writer appends the rest while the first part is shown.
    if (!platform::writeWholeFile(path, bytes.data(), split)) std::abort();
    JournalDayLines followed;
    followed.Open(path, kDate);
    readToEnd(followed, step);
    platform::FileHandle file;
    if (!file.open(path, platform::FileHandle::Mode::ReadWrite) ||
        !file.writeAt(static_cast<std::int64_t>(split), bytes.data() + split, bytes.size() - split))
        std::abort();
    const JournalDayLines::FileState state = followed.Check();
    if (state != (split < bytes.size() ? JournalDayLines::FileState::Appended : JournalDayLines::FileState::Unchanged))
        std::abort();
    readToEnd(followed, step);
    sameRows(whole, followed);
    return 0;
}
