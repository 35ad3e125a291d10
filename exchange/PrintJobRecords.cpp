/*
 * Converts the print-job structs to and from their packed records at the offsets the header fixes.
 * Each toRecord writes every field into a FixedRecord of the struct's kSize. Each fromRecord first
 * cuts its input to kSize with exactly, then reads every field back at the same offset. The seven
 * component entries of the reference-data block are packed in place through
 * INFORM_COMPONENT_REF::write and read. reportBlockLayout gives the sizes that split the protocol
 * mapping into the three result reports.
 */
#include "exchange/PrintJobRecords.h"

#include "exchange/ReportRecords.h"

namespace exchange {

namespace {

// Cuts a record to its first N bytes, so a longer record is accepted and its excess ignored.
template <std::size_t N>
base::ConstByteView exactly(base::ConstByteView record) {
    return record.sub(0, N);  // throws std::out_of_range for a short record
}

}  // namespace

base::FixedRecord<INFORM_PRINTER_DATA::kSize> INFORM_PRINTER_DATA::toRecord() const {
    base::FixedRecord<kSize> r;
    auto v = r.view();
    v.writeI32(oPrinterIndex, PrinterIndex);
    v.writeU8(oLandscape, Landscape);
    v.writeU8(oSimplePrint, SimplePrint);
    v.writeU32(odmFields, dmFields);
    // Member i lies at 10 + 2i: dmCollate, i = 12, lands at 34 and ends at 36, the record's size.
    for (int i = 0; i < kDevModeValues; ++i)
        v.writeI16(odmOrientation + 2 * static_cast<std::size_t>(i), dm[i]);
    return r;
}

INFORM_PRINTER_DATA INFORM_PRINTER_DATA::fromRecord(base::ConstByteView record) {
    const auto v = exactly<kSize>(record);
    INFORM_PRINTER_DATA d;
    d.PrinterIndex = v.readI32(oPrinterIndex);
    d.Landscape = v.readU8(oLandscape);
    d.SimplePrint = v.readU8(oSimplePrint);
    d.dmFields = v.readU32(odmFields);
    // Same order as toRecord, so dm[i] keeps its DevModeValue meaning.
    for (int i = 0; i < kDevModeValues; ++i)
        d.dm[i] = v.readI16(odmOrientation + 2 * static_cast<std::size_t>(i));
    return d;
}

base::FixedRecord<INFORM_PRINT_PROTOCOL::kSize> INFORM_PRINT_PROTOCOL::toRecord() const {
    base::FixedRecord<kSize> r;
    auto v = r.view();
    v.writeU8(oMarker, Marker);
    v.writeU8(oReportKind, ReportKind);
    v.writeU8(oDoPrint, DoPrint);
    v.writeU8(oDoPreview, DoPreview);
    v.writeU8(oDoExport, DoExport);
    v.writeU8(oExportFormat, ExportFormat);
    // Each path takes kPathWidth bytes: 6 + 260 ends at 266, where the RTF flags begin, and the
    // last path, 528 + 260, ends at 788.
    v.writeText(oExportFileName, kPathWidth, ExportFileName);
    v.writeU8(oPrintTitleRTF, PrintTitleRTF);
    v.writeU8(oPrintEndRTF, PrintEndRTF);
    v.writeText(oTitleRTFFileName, kPathWidth, TitleRTFFileName);
    v.writeText(oEndRTFFileName, kPathWidth, EndRTFFileName);
    return r;
}

INFORM_PRINT_PROTOCOL INFORM_PRINT_PROTOCOL::fromRecord(base::ConstByteView record) {
    const auto v = exactly<kSize>(record);
    INFORM_PRINT_PROTOCOL p;
    p.Marker = v.readU8(oMarker);
    p.ReportKind = v.readU8(oReportKind);
    p.DoPrint = v.readU8(oDoPrint);
    p.DoPreview = v.readU8(oDoPreview);
    p.DoExport = v.readU8(oDoExport);
    p.ExportFormat = v.readU8(oExportFormat);
    p.ExportFileName = v.readText(oExportFileName, kPathWidth);
    p.PrintTitleRTF = v.readU8(oPrintTitleRTF);
    p.PrintEndRTF = v.readU8(oPrintEndRTF);
    p.TitleRTFFileName = v.readText(oTitleRTFFileName, kPathWidth);
    p.EndRTFFileName = v.readText(oEndRTFFileName, kPathWidth);
    return p;
}

void INFORM_COMPONENT_REF::write(base::ByteView record) const {
    // Takes the first 100 bytes of the caller's slice and zeroes them, so a text shorter than its
    // width leaves zeros after it whatever the slice held before.
    const auto v = record.sub(0, kSize);
    v.fill(0, kSize);
    // Name fills bytes 0 to 24 and Formula 25 to 34, so the range flag sits at 35 and the eight
    // doubles run to 100.
    v.writeText(oName, kNameWidth, Name);
    v.writeText(oFormula, kFormulaWidth, Formula);
    v.writeU8(oHasRange2, HasRange2);
    v.writeF64(oRange1Low, Range1Low);
    v.writeF64(oRange1High, Range1High);
    v.writeF64(oRange2Low, Range2Low);
    v.writeF64(oRange2High, Range2High);
    v.writeF64(oNormSKO, NormSKO);
    v.writeF64(oNormDivergence1, NormDivergence1);
    v.writeF64(oNormDivergence2, NormDivergence2);
    v.writeF64(oUncertainty, Uncertainty);
}

INFORM_COMPONENT_REF INFORM_COMPONENT_REF::read(base::ConstByteView record) {
    // Reused for each slice of the reference-data block; a slice shorter than 100 bytes throws.
    const auto v = exactly<kSize>(record);
    INFORM_COMPONENT_REF c;
    c.Name = v.readText(oName, kNameWidth);
    c.Formula = v.readText(oFormula, kFormulaWidth);
    c.HasRange2 = v.readU8(oHasRange2);
    c.Range1Low = v.readF64(oRange1Low);
    c.Range1High = v.readF64(oRange1High);
    c.Range2Low = v.readF64(oRange2Low);
    c.Range2High = v.readF64(oRange2High);
    c.NormSKO = v.readF64(oNormSKO);
    c.NormDivergence1 = v.readF64(oNormDivergence1);
    c.NormDivergence2 = v.readF64(oNormDivergence2);
    c.Uncertainty = v.readF64(oUncertainty);
    return c;
}

base::FixedRecord<INFORM_REPORT_COMPONENTS::kSize> INFORM_REPORT_COMPONENTS::toRecord() const {
    base::FixedRecord<kSize> r;
    auto v = r.view();
    v.writeText(oVersionProgram, kVersionWidth, VersionProgram);
    // Every one of the seven entries is written, whatever CompCount says.
    v.writeI32(oCompCount, CompCount);
    for (std::size_t i = 0; i < kComponents; ++i) {
        // Entry i starts at 24 + 100i, so the seven entries end at 724, where the 25-byte synonyms
        // begin; those end at 899.
        Components[i].write(v.sub(oComponents + i * INFORM_COMPONENT_REF::kSize, INFORM_COMPONENT_REF::kSize));
        v.writeText(oSynonyms + i * kSynonymWidth, kSynonymWidth, Synonyms[i]);
    }
    for (std::size_t m = 0; m < kMixtures; ++m)
        for (std::size_t i = 0; i < kComponents; ++i)
            v.writeF64(oMixConc + (m * kComponents + i) * 8, MixConc[m][i]);
    return r;
}

INFORM_REPORT_COMPONENTS INFORM_REPORT_COMPONENTS::fromRecord(base::ConstByteView record) {
    const auto v = exactly<kSize>(record);
    INFORM_REPORT_COMPONENTS c;
    c.VersionProgram = v.readText(oVersionProgram, kVersionWidth);
    c.CompCount = v.readI32(oCompCount);
    for (std::size_t i = 0; i < kComponents; ++i) {
        c.Components[i] = INFORM_COMPONENT_REF::read(
            v.sub(oComponents + i * INFORM_COMPONENT_REF::kSize, INFORM_COMPONENT_REF::kSize));
        c.Synonyms[i] = v.readText(oSynonyms + i * kSynonymWidth, kSynonymWidth);
    }
    for (std::size_t m = 0; m < kMixtures; ++m)
        for (std::size_t i = 0; i < kComponents; ++i)
            c.MixConc[m][i] = v.readF64(oMixConc + (m * kComponents + i) * 8);
    return c;
}

ReportBlockLayout reportBlockLayout(CalculationKind kind) {
    // Picked by kind.index(), so the entries must stay in the kinds' index order; each gives a
    // report's block size, the offset of its row count and its row size.
    static constexpr std::array<ReportBlockLayout, CalculationKind::kCount> kLayouts = {{
        {report_calc::kSize, report_calc::RowCount, calc_row::kSize},
        {report_grad::kSize, report_grad::RowCount, grad_row::kSize},
        {report_accuracy::kSize, report_accuracy::RowCount, accuracy_row::kSize},
    }};
    return kLayouts[kind.index()];
}

}  // namespace exchange
