/*
 * Reads and writes fields of a station block, a shared memory mapping of at least kMinimumSize
 * bytes laid out at fixed offsets per instrument and per file slot. Accessors check the instrument
 * and slot and throw on bad ones, and they go through view, which throws when nothing is open.
 * StationOutcome gathers one instrument's result in local CP1251 fields, and writeOutcome copies
 * it into the block without throwing, raising the done flag last. Readers of that flag use acquire
 * order, so the writes before it are seen with it.
 */
#include "platform/StationBlock.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "base/Cp1251.h"

namespace platform {

bool StationBlock::open(const std::string& name) {
    if (!memory_.open(name)) return false;
    // Refused when smaller than kMinimumSize, so every fixed offset used later lies inside the
    // mapping; writeOutcome relies on this.
    if (memory_.size() < kMinimumSize) {
        memory_.close();
        return false;
    }
    return true;
}

base::ByteView StationBlock::view() const {
    // Every accessor goes through view, so use before a successful open throws std::logic_error
    // instead of touching a null mapping.
    if (!memory_.isOpen()) throw std::logic_error("station block is not open");
    return base::ByteView(memory_.data(), memory_.size());
}

void StationBlock::checkInstrument(int instrument) {
    if (instrument < 0 || instrument >= kInstruments) throw std::out_of_range("station instrument outside 0..7");
}

void StationBlock::checkSlot(int slot) {
    if (slot < 0 || slot >= kFileSlots) throw std::out_of_range("station file slot outside 0..5");
}

std::size_t StationBlock::pathOffset(std::size_t base, int instrument, int slot) {
    checkInstrument(instrument);
    checkSlot(slot);
    // Paths are laid out instrument by instrument, kFileSlots per instrument: instrument 2, slot 3
    // sits at base + (2 * kFileSlots + 3) * kPathWidth.
    return base + (static_cast<std::size_t>(instrument) * kFileSlots + static_cast<std::size_t>(slot)) * kPathWidth;
}

std::int32_t StationBlock::StationInstrument() const { return view().readI32(kStationInstrument); }
std::int32_t StationBlock::StationInstrumentCount() const { return view().readI32(kStationInstrumentCount); }

std::uint8_t* StationBlock::doneFlag(int instrument) const {
    checkInstrument(instrument);
    return view().mutableData() + kDoneFlags + static_cast<std::size_t>(instrument);
}

std::uint8_t StationBlock::DoneFlag(int instrument) const {
    // Acquire pairs with the release stores in setDoneFlag and writeOutcome, so a reader that sees
    // the flag also sees the fields written before it.
    return std::atomic_ref<std::uint8_t>(*doneFlag(instrument)).load(std::memory_order_acquire);
}

void StationBlock::setDoneFlag(int instrument, std::uint8_t value) const {
    std::atomic_ref<std::uint8_t>(*doneFlag(instrument)).store(value, std::memory_order_release);
}

std::int32_t StationBlock::stateCode(int instrument) const {
    checkInstrument(instrument);
    // State codes are 4-byte integers, one per instrument, so instrument 3's code is at
    // kStateCodes + 12.
    return view().readI32(kStateCodes + 4 * static_cast<std::size_t>(instrument));
}

void StationBlock::setStateCode(int instrument, std::int32_t code) const {
    checkInstrument(instrument);
    view().writeI32(kStateCodes + 4 * static_cast<std::size_t>(instrument), code);
}

std::string StationBlock::ResultText(int instrument) const {
    checkInstrument(instrument);
    return view().readText(kResultTexts + kResultTextWidth * instrument, kResultTextWidth);
}

bool StationBlock::setResultText(int instrument, std::string_view utf8) const {
    checkInstrument(instrument);
    return view().writeText(kResultTexts + kResultTextWidth * instrument, kResultTextWidth, utf8);
}

std::uint8_t StationBlock::CurrentFileUsed(int instrument) const {
    checkInstrument(instrument);
    return view().readU8(kCurrentFileUsed + instrument);
}

void StationBlock::setCurrentFileUsed(int instrument, std::uint8_t value) const {
    checkInstrument(instrument);
    view().writeU8(kCurrentFileUsed + instrument, value);
}

std::uint8_t StationBlock::NameChanged(int instrument, int slot) const {
    checkInstrument(instrument);
    checkSlot(slot);
    return view().readU8(kNameChanged + static_cast<std::size_t>(instrument) * kFileSlots + slot);
}

void StationBlock::setNameChanged(int instrument, int slot, std::uint8_t value) const {
    checkInstrument(instrument);
    checkSlot(slot);
    view().writeU8(kNameChanged + static_cast<std::size_t>(instrument) * kFileSlots + slot, value);
}

std::string StationBlock::inputFileName(int instrument, int slot) const {
    return view().readText(pathOffset(kInputFileNames, instrument, slot), kPathWidth);
}

bool StationBlock::setInputFileName(int instrument, int slot, std::string_view utf8) const {
    return view().writeText(pathOffset(kInputFileNames, instrument, slot), kPathWidth, utf8);
}

std::string StationBlock::outputFileName(int instrument, int slot) const {
    return view().readText(pathOffset(kOutputFileNames, instrument, slot), kPathWidth);
}

bool StationBlock::setOutputFileName(int instrument, int slot, std::string_view utf8) const {
    return view().writeText(pathOffset(kOutputFileNames, instrument, slot), kPathWidth, utf8);
}

std::string StationBlock::currentFileName(int instrument) const {
    checkInstrument(instrument);
    return view().readText(kCurrentFileNames + kPathWidth * instrument, kPathWidth);
}

std::string StationBlock::currentFileNameRaw(int instrument) const {
    checkInstrument(instrument);
    return view().readRawText(kCurrentFileNames + kPathWidth * instrument, kPathWidth);
}

std::uint8_t StationBlock::EarliestTimeSet(int instrument) const {
    checkInstrument(instrument);
    return view().readU8(kEarliestTimeSet + instrument);
}

double StationBlock::EarliestTime(int instrument) const {
    checkInstrument(instrument);
    // Earliest times are 8-byte doubles, one per instrument, so instrument 3's time is at
    // kEarliestTime + 24.
    return view().readF64(kEarliestTime + 8 * static_cast<std::size_t>(instrument));
}

namespace {

// The text of a fixed field: up to its NUL.
std::string_view fieldText(const char* field, std::size_t width) { return {field, ::strnlen(field, width)}; }

bool setField(char* field, std::size_t width, std::string_view utf8) {
    bool ok = true;
    const std::string bytes = base::toCp1251(utf8, &ok);
    std::memset(field, 0, width);
    // Copies up to the first NUL or width - 1 bytes, whichever comes first, so the zero-filled
    // field always ends in NUL. The result is true only when the conversion succeeded and nothing
    // was cut: with width 8, a 10-byte text keeps 7 bytes and returns false.
    const std::size_t n = std::min(bytes.find('\0'), std::min(bytes.size(), width - 1));
    std::memcpy(field, bytes.data(), n);
    return ok && n == bytes.size();
}

}  // namespace

bool StationOutcome::setText(std::string_view utf8) { return setField(text, sizeof text, utf8); }

bool StationOutcome::setNames(int slot, std::string_view inputUtf8, std::string_view outputUtf8) {
    if (slot < 0 || slot >= kSlots) return false;
    // The slot is marked named even when a text does not fit. Both fields are written before the
    // results are combined, so a failed input name does not skip the output.
    named[slot] = true;
    const bool in = setField(input[slot], sizeof input[slot], inputUtf8);
    return setField(output[slot], sizeof output[slot], outputUtf8) && in;
}

void StationOutcome::appendText(const char* cp1251) noexcept {
    // Appends CP1251 bytes after the current text, stopping one byte short of the end so the
    // trailing NUL survives; a null pointer appends nothing.
    std::size_t at = ::strnlen(text, sizeof text);
    for (; cp1251 && *cp1251 && at + 1 < sizeof text; ++cp1251)
        text[at++] = *cp1251;
}

void StationBlock::writeOutcome(int instrument, const StationOutcome& o) const noexcept {
    // A closed block or a bad instrument is skipped silently rather than thrown on, as noexcept
    // requires.
    if (!isOpen() || instrument < 0 || instrument >= kInstruments) return;
    const base::ByteView v(memory_.data(), memory_.size());  // at least kMinimumSize: no access fails
    const auto i = static_cast<std::size_t>(instrument);
    v.writeI32(kStateCodes + 4 * i, o.code);
    // The outcome's texts were already converted to CP1251 by setField, so they are written raw.
    v.writeRawText(kResultTexts + kResultTextWidth * i, kResultTextWidth, fieldText(o.text, sizeof o.text));
    // Flags are only ever raised here: an outcome without currentFileUsed or nameChanged leaves an
    // earlier 1 in place.
    if (o.currentFileUsed) v.writeU8(kCurrentFileUsed + i, 1);
    for (int k = 0; k < StationOutcome::kSlots; ++k) {
        // Slots the outcome never named keep the names the block already holds.
        if (!o.named[k]) continue;
        const auto slot = i * kFileSlots + static_cast<std::size_t>(k);
        v.writeRawText(kInputFileNames + slot * kPathWidth, kPathWidth, fieldText(o.input[k], kPathWidth));
        v.writeRawText(kOutputFileNames + slot * kPathWidth, kPathWidth, fieldText(o.output[k], kPathWidth));
        if (o.nameChanged[k]) v.writeU8(kNameChanged + slot, 1);
    }
    // The done flag is stored last with release order, so the code, text and names above are
    // visible to anyone who acquires it as 1.
    std::atomic_ref<std::uint8_t>(v.mutableData()[kDoneFlags + i]).store(1, std::memory_order_release);
}

}  // namespace platform
