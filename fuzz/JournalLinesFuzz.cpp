// Any bytes as a journal day file read back: every line decoded and split into its
// fields, and the day file's name read as a date. The line code must be its own inverse
// over every byte and keep TAB, CR and LF where they are.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "journal/LogLineCodec.h"
#include "journal/LogReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string coded = text;
    journal::EncodeLogStr(coded);
    for (std::size_t i = 0; i < size; ++i) {
        const bool kept = text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
        if (kept != (coded[i] == '\t' || coded[i] == '\r' || coded[i] == '\n')) std::abort();
        if (kept && coded[i] != text[i]) std::abort();
    }
    journal::DecodeLogStr(coded);
    if (coded != text) std::abort();

    // The lines of the file, each without its CR LF.
    std::size_t start = 0;
    double sink = 0;
    while (start <= size) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = size;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const journal::TChromEvent e = journal::GetDecodedEvent(line);
        sink += e.DateTime + e.Value + e.InUse + e.Code + static_cast<double>(e.Text.size());
        start = end + 1;
    }

    // The first line as a day file's name.
    const std::string_view name(text.data(), std::min(text.find('\n'), size));
    sink += journal::DecodeEventDate(name);
    volatile double keep = sink;
    static_cast<void>(keep);
    return 0;
}
