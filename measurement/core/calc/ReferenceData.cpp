/*
 * Loads and saves the reference data of a folder, kept in two files: synonyms as Windows-1251 text
 * lines, and mixture concentrations as a fixed block of doubles. LoadReferenceData resets the
 * data, fills the working lists and copies them into the Stored* fields. synonymsChanged and
 * concentrationsChanged compare the working lists against those copies, so SaveReferenceData
 * writes only a file whose part changed. Problems are joined into one message rather than stopping
 * the load, so a failed read still leaves defaults in place.
 */
#include "measurement/core/calc/ReferenceData.h"

#include "base/ByteRecord.h"
#include "base/Cp1251.h"
#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"
#include "platform/SafeFileReplace.h"

namespace measurement {
namespace {

std::string synonymPath(const std::string& folder) { return folder + std::string(texts::kSynonymFileName); }
std::string gradPath(const std::string& folder) { return folder + std::string(texts::kGradFileName); }

// Messages are joined by newlines, with none before the first.
void note(std::string& problem, const std::string& text) {
    if (!problem.empty()) problem += "\n";
    problem += text;
}

std::vector<std::string> loadSynonyms(const std::string& folder, std::string& problem) {
    std::vector<std::string> lines;
    const std::string path = synonymPath(folder);
    // A missing synonym file is not a problem: every component then uses its table name.
    if (platform::fileExists(path)) {
        std::vector<std::uint8_t> bytes;
        if (platform::readWholeFile(path, bytes, kSynonymFileMax))
            lines = splitTextLines(base::fromCp1251(std::string(bytes.begin(), bytes.end())));
        else
            note(problem, "Не удалось прочитать файл синонимов " + path);
    }
    // Each line is cut to kSynonymWidth; a file longer than seven lines keeps its extra lines.
    for (std::string& line : lines)
        line = base::utf8Left(line, kSynonymWidth);
    // A short file leaves components without a line; they keep their own names, so that
    // every component has its synonym.
    for (std::size_t i = lines.size(); i < kComponentCount; ++i)
        lines.emplace_back(ComponentTable[i].Name);
    return lines;
}

void loadConcentrations(const std::string& folder, std::array<double, kMixConcCount>& values, std::string& problem) {
    // Values start at 0, so every failure path below leaves the concentrations not given.
    values.fill(0);
    const std::string path = gradPath(folder);
    if (!platform::fileExists(path)) {
        // A missing file is created full of zeros, which lets saveConcentrations only write over
        // it later.
        std::array<std::uint8_t, kGradFileSize> zeros{};
        if (!platform::replaceWholeFile(path, zeros.data(), zeros.size()))
            note(problem, "Не удалось создать файл концентраций " + path);
        return;
    }
    // Read only: a write-protected file still gives its values.
    platform::FileHandle f;
    if (!f.open(path, platform::FileHandle::Mode::Read)) {
        note(problem, "Не удалось открыть файл концентраций " + path);
        return;
    }
    const std::int64_t length = f.length();
    // Reads at most kGradFileSize bytes: a longer file's tail is ignored, and a zero or negative
    // length reads nothing.
    const std::size_t n = length <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(length, kGradFileSize));
    std::array<std::uint8_t, kGradFileSize> bytes{};  // a shorter file leaves the rest 0
    if (n && !f.readAt(0, bytes.data(), n)) {
        note(problem, "Ошибка чтения файла концентраций " + path);
        return;
    }
    const base::ConstByteView v(bytes);
    // Value i is read at byte i * 8; for example, value 11 is at bytes 88 to 95.
    for (std::size_t i = 0; i < kMixConcCount; ++i)
        values[i] = v.readF64(i * sizeof(double));
}

bool saveSynonyms(const std::string& folder, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += base::toCp1251(line) + "\r\n";
    return platform::replaceWholeFile(synonymPath(folder), text.data(), text.size());
}

bool saveConcentrations(const std::string& folder, const std::array<double, kMixConcCount>& values) {
    std::array<std::uint8_t, kGradFileSize> bytes{};
    const base::ByteView v(bytes);
    for (std::size_t i = 0; i < kMixConcCount; ++i)
        v.writeF64(i * sizeof(double), values[i]);
    // The file made at start is written over, never created again here; it is replaced
    // whole, so a failed write leaves the values it had.
    const std::string path = gradPath(folder);
    platform::FileHandle f;
    // Fails when the file cannot be opened read-write.
    return f.open(path, platform::FileHandle::Mode::ReadWrite) &&
           platform::replaceFileStart(path, f, bytes.data(), bytes.size());
}

}  // namespace

bool ReferenceData::synonymsChanged() const {
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        // A working list shorter than seven compares its missing rows as empty texts.
        const std::string& working = i < SynonymList.size() ? SynonymList[i] : std::string();
        if (working != StoredSynonymList[i]) return true;
    }
    return false;
}

bool ReferenceData::concentrationsChanged() const {
    for (std::size_t i = 0; i < kMixConcCount; ++i)
        if (MixConcArray[i] != StoredMixConcArray[i]) return true;
    return false;
}

std::vector<std::string> splitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR, LF and CRLF each end a line. For example, "a\r\nb\n\nc" gives a, b, an empty line
        // and c.
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A final terminator adds no empty line after it.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

base::Result LoadReferenceData(const std::string& folder, ReferenceData& data) {
    std::string problem;
    // Reset first, so no value from an earlier load survives a failed read.
    data = ReferenceData{};
    data.SynonymList = loadSynonyms(folder, problem);
    for (std::size_t i = 0; i < kComponentCount; ++i)
        data.StoredSynonymList[i] = data.SynonymList[i];
    loadConcentrations(folder, data.MixConcArray, problem);
    data.StoredMixConcArray = data.MixConcArray;
    return problem.empty() ? base::Result() : base::Result::failure(problem);
}

base::Result SaveReferenceData(const std::string& folder, const ReferenceData& data) {
    std::string why;
    // Unchanged parts are not written at all; both saves are tried even when the first fails.
    if (data.synonymsChanged() && !saveSynonyms(folder, data.SynonymList))
        note(why, "Не удалось сохранить синонимы в файл " + synonymPath(folder));
    if (data.concentrationsChanged() && !saveConcentrations(folder, data.MixConcArray))
        note(why, "Не удалось сохранить концентрации смесей в файл " + gradPath(folder));
    return why.empty() ? base::Result() : base::Result::failure(why);
}

}  // namespace measurement
