#include "measurement/core/program/StateFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/Precondition.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/ErrorSound.h"
#include "platform/FileHandle.h"
#include "platform/SafeFileReplace.h"

namespace measurement {

using namespace statelayout;

namespace {

// Bytes a record may take from the file: the stored size (a negative one counts as 0),
// no more than the record holds and no more than the file has from that offset on.
std::int64_t boundedTake(std::int64_t storedSize, std::int64_t recordSize, std::int64_t fileOffset,
                         std::int64_t fileLength) {
    const std::int64_t available = std::max<std::int64_t>(0, fileLength - fileOffset);
    return std::clamp<std::int64_t>(storedSize, 0, std::min(recordSize, available));
}

// Replaced whole, so an older file is never left emptied or half-written.
bool createWithDefaults(const std::string& path, const StateImage& image) {
    return platform::replaceWholeFile(path, image.data(), StateImage::kSize);
}

void finishRead(ProgramContext& ctx) {
    ctx.HelpFilePath = ctx.ExeFolder + std::string(texts::kHelpFileName);
    setErrorSoundPath(ctx);
}

}  // namespace

std::string stateFilePath(const ProgramContext& ctx) { return ctx.ExeFolder + std::string(texts::kStateFileName); }

namespace {

enum class StoredRead {
    Unopened,   // no file, or one that may not be opened for reading and writing
    OldLayout,  // not the current layout
    Read,       // the current layout, as far as the file holds it
};

// Reads the file into `image` (holding the defaults) without changing the file; `image`
// changes only when the file holds the current layout.
StoredRead readStoredImage(const std::string& path, StateImage& image) {
    platform::FileHandle f;
    if (!f.open(path, platform::FileHandle::Mode::ReadWrite)) return StoredRead::Unopened;

    const std::int64_t length = f.length();
    std::uint8_t header[kHeaderSize] = {};
    const bool headerRead = length >= static_cast<std::int64_t>(kHeaderSize) && f.readAt(0, header, kHeaderSize);
    const base::ConstByteView h(header, kHeaderSize);
    const bool current =
        headerRead && (length >= static_cast<std::int64_t>(kImageSize) || h.readI32(kLayoutMarker) == kCurrentMarker);
    if (!current) return StoredRead::OldLayout;

    // Sizes are the file's word: bounded by the records and by the file, in 64 bits.
    const std::int64_t storedState = std::max<std::int64_t>(0, h.readI32(kStateSizeField));
    const std::int64_t storedSettings = h.readI32(kSettingsSizeField);
    const std::int64_t settingsAt = static_cast<std::int64_t>(kHeaderSize) + storedState;
    const std::int64_t stateTake = boundedTake(storedState, kStateSize, kHeaderSize, length);
    const std::int64_t settingsTake = boundedTake(storedSettings, kSettingsSize, settingsAt, length);

    // A read that fails leaves what it could not read at the defaults.
    StateImage fromFile = image;
    bool ok = f.readAt(kHeaderSize, fromFile.data() + kState, static_cast<std::size_t>(stateTake));
    ok = ok && f.readAt(settingsAt, fromFile.data() + kSettings, static_cast<std::size_t>(settingsTake));
    if (ok) image = fromFile;
    image.setCurrentHeader();
    image.repairStoredValues();
    return StoredRead::Read;
}

}  // namespace

StateFileOutcome ReadStateFile(ProgramContext& ctx) {
    StateImage& image = base::required(ctx.StateImage, "StateImage");
    image.setDefaults();
    const std::string path = stateFilePath(ctx);
    StateFileOutcome outcome = StateFileOutcome::Read;
    switch (readStoredImage(path, image)) {
        case StoredRead::Unopened: {
            // Only a missing file is created; an existing one we may not open keeps its bytes.
            const bool missing = !platform::fileExists(path) && !platform::folderExists(path);
            outcome =
                missing && createWithDefaults(path, image) ? StateFileOutcome::Created : StateFileOutcome::Unavailable;
            break;
        }
        case StoredRead::OldLayout:
            ctx.OldLayoutFound = true;
            createWithDefaults(path, image);
            outcome = StateFileOutcome::OldLayoutReplaced;
            break;
        case StoredRead::Read: break;
    }
    finishRead(ctx);
    return outcome;
}

std::optional<StateImage> readStoredStateImage(const std::string& path) {
    StateImage image;
    image.setDefaults();
    if (readStoredImage(path, image) != StoredRead::Read) return std::nullopt;
    return image;
}

base::Result WriteStateFile(const ProgramContext& ctx) {
    const StateImage& image = base::required(ctx.StateImage, "StateImage");
    // Opened for writing first: a file we may not write is not replaced either.
    const std::string path = stateFilePath(ctx);
    platform::FileHandle f;
    if (!f.open(path, platform::FileHandle::Mode::ReadWrite))
        return base::Result::failure("Не удалось открыть файл настроек " + path);
    if (!platform::replaceFileStart(path, f, image.data(), StateImage::kSize))
        return base::Result::failure("Ошибка записи файла настроек " + path);
    return {};
}

}  // namespace measurement
