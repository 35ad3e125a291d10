#pragma once
// The control record of the exchange: the byte size and the ready flag of every kind.
// Unlike the other exchange records it is aligned; the reserved members are its alignment
// gaps, spelled out so that every byte is defined and stays 0.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "exchange/MMFFileType.h"

namespace exchange {

struct TMemConfig {
    std::int32_t MethodFileSize;
    std::int32_t ChromFileSize;
    std::int32_t BitmapFileSize;
    std::int32_t NoiseFileSize;
    std::int32_t StatistFileSize;
    std::int32_t PrintInfoFileSize;
    std::int32_t RTLFileSize;
    std::int32_t GradFileSize;
    std::uint8_t NoiseReady;
    std::uint8_t StatistReady;
    std::uint8_t MethodReady;
    std::uint8_t ChromReady;
    std::uint8_t BitmapReady;
    std::uint8_t RTLReady;
    std::uint8_t GradReady;
    std::uint8_t Reserved39;
    std::int32_t GradBitmapsFileSize;
    std::uint8_t GradBitmapsReady;
    std::uint8_t Reserved45[3];
    std::int32_t ProtocolSize;
    std::uint8_t ProtocolReady;
    std::uint8_t Reserved53[3];
    std::int32_t ProtocolType;
    std::int32_t GradBitmapsFileSize2;
    std::uint8_t GradBitmapsReady2;
    std::uint8_t RTLBitmapsReady;
    std::uint8_t Reserved66[2];
    std::int32_t RTLBitmapsFileSize;
    std::uint8_t PacketReady;
    std::uint8_t Reserved73[3];
    std::int32_t PacketFileSize;
    std::uint8_t ShodReady;
    std::uint8_t Reserved81[3];
    std::int32_t ShodFileSize;
    std::uint8_t PeakReady;
    std::uint8_t Reserved89[3];
    std::int32_t PeakFileSize;
    std::uint8_t GroupPrintReady;
    std::uint8_t Reserved97[3];
    std::int32_t GroupPrintFileSize;
    std::int32_t ChromSingleFileSize;
    std::uint8_t ChromSingleReady;
    char ChromSingleDiskFileName[259];
    std::int32_t PrinterDataFileSize;
    std::uint8_t PrinterDataReady;
    std::uint8_t PasportProbeReady;
    std::uint8_t Reserved374[2];
    std::int32_t PasportProbeFileSize;
};

// The whole record, as the measurement program publishes it.
inline constexpr std::size_t kMemConfigSize = 380;
// The part the printing program knows: it copies only these bytes in and back out,
// so PasportProbeFileSize survives its write-back.
inline constexpr std::size_t kReaderMemConfigSize = 376;

static_assert(sizeof(TMemConfig) == kMemConfigSize);
static_assert(alignof(TMemConfig) == 4);
static_assert(std::is_trivially_copyable_v<TMemConfig> && std::is_standard_layout_v<TMemConfig>);
static_assert(std::has_unique_object_representations_v<TMemConfig>, "no hidden padding");
static_assert(offsetof(TMemConfig, MethodFileSize) == 0);
static_assert(offsetof(TMemConfig, ChromFileSize) == 4);
static_assert(offsetof(TMemConfig, BitmapFileSize) == 8);
static_assert(offsetof(TMemConfig, NoiseFileSize) == 12);
static_assert(offsetof(TMemConfig, StatistFileSize) == 16);
static_assert(offsetof(TMemConfig, PrintInfoFileSize) == 20);
static_assert(offsetof(TMemConfig, RTLFileSize) == 24);
static_assert(offsetof(TMemConfig, GradFileSize) == 28);
static_assert(offsetof(TMemConfig, NoiseReady) == 32);
static_assert(offsetof(TMemConfig, StatistReady) == 33);
static_assert(offsetof(TMemConfig, MethodReady) == 34);
static_assert(offsetof(TMemConfig, ChromReady) == 35);
static_assert(offsetof(TMemConfig, BitmapReady) == 36);
static_assert(offsetof(TMemConfig, RTLReady) == 37);
static_assert(offsetof(TMemConfig, GradReady) == 38);
static_assert(offsetof(TMemConfig, GradBitmapsFileSize) == 40);
static_assert(offsetof(TMemConfig, GradBitmapsReady) == 44);
static_assert(offsetof(TMemConfig, ProtocolSize) == 48);
static_assert(offsetof(TMemConfig, ProtocolReady) == 52);
static_assert(offsetof(TMemConfig, ProtocolType) == 56);
static_assert(offsetof(TMemConfig, GradBitmapsFileSize2) == 60);
static_assert(offsetof(TMemConfig, GradBitmapsReady2) == 64);
static_assert(offsetof(TMemConfig, RTLBitmapsReady) == 65);
static_assert(offsetof(TMemConfig, RTLBitmapsFileSize) == 68);
static_assert(offsetof(TMemConfig, PacketReady) == 72);
static_assert(offsetof(TMemConfig, PacketFileSize) == 76);
static_assert(offsetof(TMemConfig, ShodReady) == 80);
static_assert(offsetof(TMemConfig, ShodFileSize) == 84);
static_assert(offsetof(TMemConfig, PeakReady) == 88);
static_assert(offsetof(TMemConfig, PeakFileSize) == 92);
static_assert(offsetof(TMemConfig, GroupPrintReady) == 96);
static_assert(offsetof(TMemConfig, GroupPrintFileSize) == 100);
static_assert(offsetof(TMemConfig, ChromSingleFileSize) == 104);
static_assert(offsetof(TMemConfig, ChromSingleReady) == 108);
static_assert(offsetof(TMemConfig, ChromSingleDiskFileName) == 109);
static_assert(offsetof(TMemConfig, PrinterDataFileSize) == 368);
static_assert(offsetof(TMemConfig, PrinterDataReady) == 372);
static_assert(offsetof(TMemConfig, PasportProbeReady) == 373);
static_assert(offsetof(TMemConfig, PasportProbeFileSize) == 376);
static_assert(offsetof(TMemConfig, PasportProbeReady) < kReaderMemConfigSize);

// The size field of a kind; nullptr for mmf_NONE and mmf_CONFIG (whose size is the record's).
std::int32_t* memConfigSizeField(TMemConfig& config, TMMFFileType kind);
const std::int32_t* memConfigSizeField(const TMemConfig& config, TMMFFileType kind);
// The ready flag of a kind; nullptr for mmf_NONE, mmf_CONFIG and mmf_PRINTINFO, which have none.
std::uint8_t* memConfigReadyField(TMemConfig& config, TMMFFileType kind);
const std::uint8_t* memConfigReadyField(const TMemConfig& config, TMMFFileType kind);

}  // namespace exchange
