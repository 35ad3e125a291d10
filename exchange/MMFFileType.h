#pragma once
// The exchange kinds: each has its own mapping name, its own mapping in the worker and
// its size and ready flag in the control record. Values and names are shared with the
// family's other programs, so they never change.

#include <cstdint>
#include <string>
#include <string_view>

namespace exchange {

enum TMMFFileType : std::uint8_t {
    mmf_NONE = 0,
    mmf_CHROM = 1,
    mmf_METHOD = 2,
    mmf_STATIST = 3,
    mmf_NOISE = 4,
    mmf_RTL = 5,
    mmf_GRAD = 6,
    mmf_PROTOCOL = 7,
    mmf_CONFIG = 8,
    mmf_BITMAP = 9,
    mmf_PRINTINFO = 10,
    mmf_BITMAPGRAD_COMPS = 11,
    mmf_BITMAPGRAD_GROUPS = 12,
    mmf_BITMAP_RTL = 13,
    mmf_PACKET = 14,
    mmf_SHOD = 15,
    mmf_PEAK = 16,
    mmf_GROUPPRINT = 17,
    mmf_CHROM_SINGLE = 18,
    mmf_PRINTER_DATA = 19,
    mmf_PASPORT_PROBE = 20,
};

inline constexpr int kMMFFileTypeCount = 21;

// Base names of the mappings. mmf_PACKET shares the protocol's name and mmf_CHROM_SINGLE
// the chromatogram's: the family's programs expect them under those names.
inline constexpr std::string_view ChromFileName = "VentrixChrFile";
inline constexpr std::string_view MethodFileName = "VentrixMethodFile";
inline constexpr std::string_view StatistFileName = "VentrixStatistFile";
inline constexpr std::string_view NoiseFileName = "VentrixNoiseFile";
inline constexpr std::string_view RTLFileName = "VentrixRTLFile";
inline constexpr std::string_view GradFileName = "VentrixGradFile";
inline constexpr std::string_view ProtocolFileName = "VentrixProtocolFile";
inline constexpr std::string_view ConfigFileName = "VentrixConfigFile";
inline constexpr std::string_view BitmapFileName = "VentrixBitmapFile";
inline constexpr std::string_view PrintInfoFileName = "VentrixPrintInfoFile";
inline constexpr std::string_view GradBitmapsFileName = "VentrixGradBitmapFile";
inline constexpr std::string_view GradBitmapsFileName2 = "VentrixGradBitmapFile2";
inline constexpr std::string_view RTLBitmapsFileName = "VentrixBitmapRTL";
inline constexpr std::string_view PacketFileName = "VentrixProtocolFile";
inline constexpr std::string_view ShodFileName = "VentrixShodFile";
inline constexpr std::string_view PeakFileName = "VentrixPeakFile";
inline constexpr std::string_view GroupPrintFileName = "VentrixGroupPrintFile";
inline constexpr std::string_view ChromSingleFileName = "VentrixChrFile";
inline constexpr std::string_view PrinterDataFileName = "VentrixPrinterData";
inline constexpr std::string_view PasportProbeFileName = "VentrixPasportProbeFile";

// The lock around every copy into or out of a mapping.
inline constexpr std::string_view ZorvPrintLockMutexName = "ZorvPrintLockMutex";

// True for the values 0..20.
bool isMMFFileType(int value);
// The kind's base name; empty for mmf_NONE and for values outside the enumeration.
std::string_view mmfBaseName(TMMFFileType kind);
// The kind's identifier ("mmf_PROTOCOL"), for messages and tests; empty outside the enumeration.
std::string_view mmfKindName(TMMFFileType kind);
// The mapping name of a kind: the base name followed by the decimal digits of mainHandle,
// or the bare base name when mainHandle is 0. Empty for mmf_NONE.
std::string mmfMappingName(TMMFFileType kind, std::uint32_t mainHandle);

}  // namespace exchange
