/*
 * Resolves an exchange kind to the member of the control record that holds its byte size or its
 * ready flag, so code can reach a kind's fields through its enumeration value. Each lookup is a
 * switch over the enumerators, and a kind without such a field gets nullptr, which callers must
 * check before dereferencing. The const overloads reuse the mutable ones, so each mapping is
 * written only once.
 */
#include "exchange/MemConfig.h"

namespace exchange {

std::int32_t* memConfigSizeField(TMemConfig& c, TMMFFileType kind) {
    // The switch has no default case, so a compiler that warns about unhandled enumerators will
    // point at this switch when a kind is added.
    switch (kind) {
        case mmf_CHROM: return &c.ChromFileSize;
        case mmf_METHOD: return &c.MethodFileSize;
        case mmf_STATIST: return &c.StatistFileSize;
        case mmf_NOISE: return &c.NoiseFileSize;
        case mmf_RTL: return &c.RTLFileSize;
        case mmf_GRAD: return &c.GradFileSize;
        case mmf_PROTOCOL: return &c.ProtocolSize;
        case mmf_BITMAP: return &c.BitmapFileSize;
        case mmf_PRINTINFO: return &c.PrintInfoFileSize;
        case mmf_BITMAPGRAD_COMPS: return &c.GradBitmapsFileSize;
        case mmf_BITMAPGRAD_GROUPS: return &c.GradBitmapsFileSize2;
        case mmf_BITMAP_RTL: return &c.RTLBitmapsFileSize;
        case mmf_PACKET: return &c.PacketFileSize;
        case mmf_SHOD: return &c.ShodFileSize;
        case mmf_PEAK: return &c.PeakFileSize;
        case mmf_GROUPPRINT: return &c.GroupPrintFileSize;
        case mmf_CHROM_SINGLE: return &c.ChromSingleFileSize;
        case mmf_PRINTER_DATA: return &c.PrinterDataFileSize;
        case mmf_PASPORT_PROBE: return &c.PasportProbeFileSize;
        case mmf_NONE:
        case mmf_CONFIG: break;
    }
    // Reached for mmf_NONE, for mmf_CONFIG (whose size is the whole record's) and for any value
    // outside the enumeration.
    return nullptr;
}

const std::int32_t* memConfigSizeField(const TMemConfig& c, TMMFFileType kind) {
    // The mutable overload only takes a member's address and writes nothing, and the result is
    // handed back as a pointer to const.
    return memConfigSizeField(const_cast<TMemConfig&>(c), kind);
}

// Not the same set of kinds as the size lookup: mmf_PRINTINFO has a size field but no ready flag,
// so a caller that gets a size for a kind may still get nullptr here.
std::uint8_t* memConfigReadyField(TMemConfig& c, TMMFFileType kind) {
    switch (kind) {
        case mmf_CHROM: return &c.ChromReady;
        case mmf_METHOD: return &c.MethodReady;
        case mmf_STATIST: return &c.StatistReady;
        case mmf_NOISE: return &c.NoiseReady;
        case mmf_RTL: return &c.RTLReady;
        case mmf_GRAD: return &c.GradReady;
        case mmf_PROTOCOL: return &c.ProtocolReady;
        case mmf_BITMAP: return &c.BitmapReady;
        case mmf_BITMAPGRAD_COMPS: return &c.GradBitmapsReady;
        case mmf_BITMAPGRAD_GROUPS: return &c.GradBitmapsReady2;
        case mmf_BITMAP_RTL: return &c.RTLBitmapsReady;
        case mmf_PACKET: return &c.PacketReady;
        case mmf_SHOD: return &c.ShodReady;
        case mmf_PEAK: return &c.PeakReady;
        case mmf_GROUPPRINT: return &c.GroupPrintReady;
        case mmf_CHROM_SINGLE: return &c.ChromSingleReady;
        case mmf_PRINTER_DATA: return &c.PrinterDataReady;
        case mmf_PASPORT_PROBE: return &c.PasportProbeReady;
        case mmf_NONE:
        case mmf_CONFIG:
        case mmf_PRINTINFO: break;
    }
    // Reached for mmf_NONE, mmf_CONFIG, mmf_PRINTINFO and any value outside the enumeration.
    return nullptr;
}

const std::uint8_t* memConfigReadyField(const TMemConfig& c, TMMFFileType kind) {
    return memConfigReadyField(const_cast<TMemConfig&>(c), kind);
}

}  // namespace exchange
