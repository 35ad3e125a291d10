/*
 * Maps each exchange kind to its identifier and its mapping base name through one table indexed by
 * the kind's value, and builds mapping names from those base names. Every lookup checks the value
 * against the table's size first, so a value outside the enumeration yields an empty name instead
 * of reading past the table.
 */
#include "exchange/MMFFileType.h"

#include <array>

namespace exchange {

namespace {

struct KindNames {
    std::string_view kind;
    std::string_view base;
};

// Row i must belong to the kind whose value is i, because lookups index by the kind itself;
// mmf_NONE's empty base is what makes mmfMappingName return an empty name for it.
constexpr std::array<KindNames, kMMFFileTypeCount> kNames = {{
    {"mmf_NONE", {}},
    {"mmf_CHROM", ChromFileName},
    {"mmf_METHOD", MethodFileName},
    {"mmf_STATIST", StatistFileName},
    {"mmf_NOISE", NoiseFileName},
    {"mmf_RTL", RTLFileName},
    {"mmf_GRAD", GradFileName},
    {"mmf_PROTOCOL", ProtocolFileName},
    {"mmf_CONFIG", ConfigFileName},
    {"mmf_BITMAP", BitmapFileName},
    {"mmf_PRINTINFO", PrintInfoFileName},
    {"mmf_BITMAPGRAD_COMPS", GradBitmapsFileName},
    {"mmf_BITMAPGRAD_GROUPS", GradBitmapsFileName2},
    {"mmf_BITMAP_RTL", RTLBitmapsFileName},
    {"mmf_PACKET", PacketFileName},
    {"mmf_SHOD", ShodFileName},
    {"mmf_PEAK", PeakFileName},
    {"mmf_GROUPPRINT", GroupPrintFileName},
    {"mmf_CHROM_SINGLE", ChromSingleFileName},
    {"mmf_PRINTER_DATA", PrinterDataFileName},
    {"mmf_PASPORT_PROBE", PasportProbeFileName},
}};

}  // namespace

// Takes an int so that callers can check a number read from outside before converting it to the
// enumeration.
bool isMMFFileType(int value) { return value >= 0 && value < kMMFFileTypeCount; }

std::string_view mmfBaseName(TMMFFileType kind) { return isMMFFileType(kind) ? kNames[kind].base : std::string_view{}; }

std::string_view mmfKindName(TMMFFileType kind) { return isMMFFileType(kind) ? kNames[kind].kind : std::string_view{}; }

std::string mmfMappingName(TMMFFileType kind, std::uint32_t mainHandle) {
    const std::string_view base = mmfBaseName(kind);
    // No handle is appended to an empty base, so mmf_NONE and values outside the enumeration give
    // an empty name whatever the handle.
    if (base.empty()) return {};
    std::string name(base);
    // For example, mmf_PROTOCOL with handle 42 gives "VentrixProtocolFile42", and with handle 0
    // the bare base; mmf_PACKET gives the same name, since both kinds share one base.
    if (mainHandle != 0) name += std::to_string(mainHandle);
    return name;
}

}  // namespace exchange
