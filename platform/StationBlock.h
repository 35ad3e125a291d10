#pragma once
// The acquisition station's shared block. The station creates it; this program only opens
// it read-write and touches the fields below, in place. Every other byte is the station's.
// A block shorter than kMinimumSize is not used. Accessors take the instrument (0..7) and
// file slot (0..5) and refuse any other with std::out_of_range; values read from the block
// are the station's and are bounded by the caller before use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ByteRecord.h"
#include "platform/SharedMemory.h"

namespace platform {

struct StationOutcome;

class StationBlock {
public:
    static constexpr int kInstruments = 8;
    static constexpr int kFileSlots = 6;
    static constexpr std::size_t kResultTextWidth = 1000;
    static constexpr std::size_t kPathWidth = 260;

    // Offsets in the block.
    static constexpr std::size_t kStationInstrument = 0;
    static constexpr std::size_t kStationInstrumentCount = 4;
    static constexpr std::size_t kDoneFlags = 8;
    static constexpr std::size_t kStateCodes = 16;
    static constexpr std::size_t kResultTexts = 48;
    static constexpr std::size_t kCurrentFileNames = 8048;
    static constexpr std::size_t kCurrentFileUsed = 10128;
    static constexpr std::size_t kNameChanged = 10144;
    static constexpr std::size_t kInputFileNames = 10192;
    static constexpr std::size_t kOutputFileNames = 22672;
    static constexpr std::size_t kEarliestTimeSet = 35152;
    static constexpr std::size_t kEarliestTime = 35160;
    static constexpr std::size_t kMinimumSize = 35224;

    static_assert(kResultTexts + kInstruments * kResultTextWidth == kCurrentFileNames);
    static_assert(kCurrentFileNames + kInstruments * kPathWidth == kCurrentFileUsed);
    static_assert(kNameChanged + kInstruments * kFileSlots == kInputFileNames);
    static_assert(kInputFileNames + kInstruments * kFileSlots * kPathWidth == kOutputFileNames);
    static_assert(kOutputFileNames + kInstruments * kFileSlots * kPathWidth == kEarliestTimeSet);
    static_assert(kEarliestTime + kInstruments * sizeof(double) == kMinimumSize);

    // Opens the named block (never creates it). False when it does not exist, cannot be
    // mapped or is shorter than kMinimumSize; the block is then not used.
    bool open(const std::string& name);
    void close() { memory_.close(); }
    bool isOpen() const { return memory_.isOpen(); }
    std::size_t size() const { return memory_.size(); }

    // Read in manual mode: the station's instrument and instrument count, as stored.
    std::int32_t StationInstrument() const;
    std::int32_t StationInstrumentCount() const;

    // Written by an automatic run. The done flag is what the station polls: it is stored
    // with release ordering and read with acquire ordering, so whoever sees it set also
    // sees every field written before it. Write it last.
    std::uint8_t DoneFlag(int instrument) const;
    void setDoneFlag(int instrument, std::uint8_t value) const;
    std::int32_t stateCode(int instrument) const;
    void setStateCode(int instrument, std::int32_t code) const;
    std::string ResultText(int instrument) const;
    // Stores at most 999 Windows-1251 characters; false when the text was cut or had a
    // character the code page lacks.
    bool setResultText(int instrument, std::string_view utf8) const;
    std::uint8_t CurrentFileUsed(int instrument) const;
    void setCurrentFileUsed(int instrument, std::uint8_t value) const;
    std::uint8_t NameChanged(int instrument, int slot) const;
    void setNameChanged(int instrument, int slot, std::uint8_t value) const;
    std::string inputFileName(int instrument, int slot) const;
    bool setInputFileName(int instrument, int slot, std::string_view utf8) const;
    std::string outputFileName(int instrument, int slot) const;
    bool setOutputFileName(int instrument, int slot, std::string_view utf8) const;

    // Writes a whole outcome of the instrument: code, text, current-file flag, the names of
    // the slots it names, the done flag last. Nothing when the block is not open or the
    // instrument is outside 0..7. Neither allocates nor throws, so a fatal signal's handler
    // may call it.
    void writeOutcome(int instrument, const StationOutcome& outcome) const noexcept;

    // Read by an automatic run. The raw form gives the Windows-1251 bytes for byte-exact
    // comparison with a path.
    std::string currentFileName(int instrument) const;
    std::string currentFileNameRaw(int instrument) const;
    std::uint8_t EarliestTimeSet(int instrument) const;
    double EarliestTime(int instrument) const;

private:
    base::ByteView view() const;
    std::uint8_t* doneFlag(int instrument) const;
    static void checkInstrument(int instrument);
    static void checkSlot(int slot);
    static std::size_t pathOffset(std::size_t base, int instrument, int slot);

    SharedMemory memory_;
};

// An automatic run's outcome in the block's own bytes (Windows-1251, each text cut to its
// field), complete before any of it is written.
struct StationOutcome {
    static constexpr int kSlots = 3;  // file slots an automatic run fills

    std::int32_t code = 0;
    char text[StationBlock::kResultTextWidth] = {};
    bool currentFileUsed = false;
    bool named[kSlots] = {};  // the slot's names are written
    char input[kSlots][StationBlock::kPathWidth] = {};
    char output[kSlots][StationBlock::kPathWidth] = {};
    bool nameChanged[kSlots] = {};

    // From UTF-8, cut to the field (999 characters); false when cut or a character lacked.
    bool setText(std::string_view utf8);
    bool setNames(int slot, std::string_view inputUtf8, std::string_view outputUtf8);
    // Appends Windows-1251 bytes to the text as far as the field has room; no allocation.
    void appendText(const char* cp1251) noexcept;
};

}  // namespace platform
