#include "platform/StationBlock.h"

#include <atomic>
#include <stdexcept>

namespace platform {

bool StationBlock::open(const std::string& name) {
    if (!memory_.open(name)) return false;
    if (memory_.size() < kMinimumSize) {
        memory_.close();
        return false;
    }
    return true;
}

base::ByteView StationBlock::view() const {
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
    return base + (static_cast<std::size_t>(instrument) * kFileSlots + static_cast<std::size_t>(slot)) * kPathWidth;
}

std::int32_t StationBlock::StationInstrument() const { return view().readI32(kStationInstrument); }
std::int32_t StationBlock::StationInstrumentCount() const { return view().readI32(kStationInstrumentCount); }

std::uint8_t* StationBlock::doneFlag(int instrument) const {
    checkInstrument(instrument);
    return view().mutableData() + kDoneFlags + static_cast<std::size_t>(instrument);
}

std::uint8_t StationBlock::DoneFlag(int instrument) const {
    return std::atomic_ref<std::uint8_t>(*doneFlag(instrument)).load(std::memory_order_acquire);
}

void StationBlock::SetDoneFlag(int instrument, std::uint8_t value) const {
    std::atomic_ref<std::uint8_t>(*doneFlag(instrument)).store(value, std::memory_order_release);
}

std::int32_t StationBlock::StateCode(int instrument) const {
    checkInstrument(instrument);
    return view().readI32(kStateCodes + 4 * static_cast<std::size_t>(instrument));
}

void StationBlock::SetStateCode(int instrument, std::int32_t code) const {
    checkInstrument(instrument);
    view().writeI32(kStateCodes + 4 * static_cast<std::size_t>(instrument), code);
}

std::string StationBlock::ResultText(int instrument) const {
    checkInstrument(instrument);
    return view().readText(kResultTexts + kResultTextWidth * instrument, kResultTextWidth);
}

bool StationBlock::SetResultText(int instrument, std::string_view utf8) const {
    checkInstrument(instrument);
    return view().writeText(kResultTexts + kResultTextWidth * instrument, kResultTextWidth, utf8);
}

std::uint8_t StationBlock::CurrentFileUsed(int instrument) const {
    checkInstrument(instrument);
    return view().readU8(kCurrentFileUsed + instrument);
}

void StationBlock::SetCurrentFileUsed(int instrument, std::uint8_t value) const {
    checkInstrument(instrument);
    view().writeU8(kCurrentFileUsed + instrument, value);
}

std::uint8_t StationBlock::NameChanged(int instrument, int slot) const {
    checkInstrument(instrument);
    checkSlot(slot);
    return view().readU8(kNameChanged + static_cast<std::size_t>(instrument) * kFileSlots + slot);
}

void StationBlock::SetNameChanged(int instrument, int slot, std::uint8_t value) const {
    checkInstrument(instrument);
    checkSlot(slot);
    view().writeU8(kNameChanged + static_cast<std::size_t>(instrument) * kFileSlots + slot, value);
}

std::string StationBlock::InputFileName(int instrument, int slot) const {
    return view().readText(pathOffset(kInputFileNames, instrument, slot), kPathWidth);
}

bool StationBlock::SetInputFileName(int instrument, int slot, std::string_view utf8) const {
    return view().writeText(pathOffset(kInputFileNames, instrument, slot), kPathWidth, utf8);
}

std::string StationBlock::OutputFileName(int instrument, int slot) const {
    return view().readText(pathOffset(kOutputFileNames, instrument, slot), kPathWidth);
}

bool StationBlock::SetOutputFileName(int instrument, int slot, std::string_view utf8) const {
    return view().writeText(pathOffset(kOutputFileNames, instrument, slot), kPathWidth, utf8);
}

std::string StationBlock::CurrentFileName(int instrument) const {
    checkInstrument(instrument);
    return view().readText(kCurrentFileNames + kPathWidth * instrument, kPathWidth);
}

std::string StationBlock::CurrentFileNameRaw(int instrument) const {
    checkInstrument(instrument);
    return view().readRawText(kCurrentFileNames + kPathWidth * instrument, kPathWidth);
}

std::uint8_t StationBlock::EarliestTimeSet(int instrument) const {
    checkInstrument(instrument);
    return view().readU8(kEarliestTimeSet + instrument);
}

double StationBlock::EarliestTime(int instrument) const {
    checkInstrument(instrument);
    return view().readF64(kEarliestTime + 8 * static_cast<std::size_t>(instrument));
}

}  // namespace platform
