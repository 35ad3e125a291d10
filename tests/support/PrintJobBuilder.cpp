/*
 * Builds sample print jobs for the exchange structures: Calc, Grad and Accuracy report blocks with
 * generated rows, a component reference, a job header and printer data, serialized with
 * recordBytes and toRecord. protocolBytes puts a header record in front of a report stream, and
 * makePdfExportJob pairs that with printer data that names no printer. JobPublisher writes such
 * byte images into the shared mappings of its main handle, and sharedMappingBytes and
 * sharedControlRecord read those mappings back by kind and handle.
 */
#include "tests/support/PrintJobBuilder.h"

#include <cstring>

#include "platform/SharedMemory.h"
#include "tests/support/JournalFiles.h"

namespace testsupport {

using namespace exchange;

namespace {

// Every sample moment falls in one fixed month and year, so tests can compute the expected day
// counts with dayCountOf.
double dayOf(int day, int hour, int minute, int second) { return dayCountOf(2021, 3, day, hour, minute, second); }

// The stream is the block's record followed by each row's record, with nothing in between; how
// many rows follow is given only by the block's own RowCount.
template <typename Block, typename Row>
std::vector<std::uint8_t> streamOf(const Block& block, const std::vector<Row>& rows) {
    std::vector<std::uint8_t> out = recordBytes(block);
    for (const Row& row : rows) {
        const auto b = recordBytes(row);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A decimal-comma text whose digits show row and column: row 2, column 3 gives "2,35".
std::string value(int row, int column) { return std::to_string(row) + "," + std::to_string(column) + "5"; }

}  // namespace

CalcJobReport makeCalcJobReport(int rows) {
    CalcJobReport r;
    INFORM_REPORT_CALC& b = r.block;
    b.VersionProgram = "1.2.0.3";
    b.ChromCount = 3;
    b.ChromFileNames = {"/data/Chroms/Chrom1/проба 1.chr", "/data/Chroms/Chrom1/проба 2.chr",
                        "/data/Chroms/Chrom1/проба 3.chr"};
    // The third moment lies on the next day, one second before midnight.
    b.ChromDates = {dayOf(5, 9, 3, 7), dayOf(5, 10, 15, 0), dayOf(6, 23, 59, 59)};
    b.Comment = "Гелий марки \"А\", баллон №7";
    b.RowCount = rows;
    b.ResultText = "Результат контроля сходимости положительный";
    b.ResultDetails = "Все компоненты в норме";
    b.ResultFailed = false;
    b.Operator = "О'Нил И.";
    b.SampleLine = "Проба: гелий\tмарки А";
    b.PrintSourceData = true;
    for (int i = 0; i < rows; ++i) {
        INFORM_CALC_ROW row;
        // Row 1's name carries a tab; the other rows are numbered by their index.
        row.CompName = i == 1 ? "Водо\tрод" : "Компонент " + std::to_string(i);
        for (int k = 0; k < 3; ++k)
            row.ConcBegin[static_cast<std::size_t>(k)] = value(i, k);
        row.Conc = value(i, 3);
        row.ExpandError = value(i, 4);
        row.Divergence = value(i, 5);
        row.NormDivergence = value(i, 6);
        // Odd rows are out of range, and rows 2, 5, 8 and so on are over the norm, so the two
        // flags combine differently from row to row.
        row.ConcOutOfRange = i % 2 == 1;
        row.DivergenceOverNorm = i % 3 == 2;
        r.rows.push_back(row);
    }
    return r;
}

GradJobReport makeGradJobReport(int rows) {
    GradJobReport r;
    INFORM_REPORT_GRAD& b = r.block;
    b.VersionProgram = "1.2.0.3";
    for (std::size_t m = 0; m < 3; ++m)
        for (std::size_t k = 0; k < 4; ++k) {
            // The last chromatogram of the third mixture is left unnamed and undated.
            if (m == 2 && k == 3) continue;
            b.MixFileNames[m][k] = "/data/Grad/смесь" + std::to_string(m + 1) + "_" + std::to_string(k + 1) + ".chr";
            // Mixture m and chromatogram k fall on day 10 + m at hour 8 + k: m = 1, k = 2 gives
            // day 11 at 10:30:00.
            b.MixDates[m][k] = dayOf(static_cast<int>(10 + m), static_cast<int>(8 + k), 30, 0);
        }
    // A comment of spaces only.
    b.Comment = "   ";
    b.RowCount = rows;
    b.ResultText = "Градуировка не прошла контроль";
    b.ResultFailed = true;
    b.Operator = "Петров";
    for (int i = 0; i < rows; ++i) {
        INFORM_GRAD_ROW row;
        row.CompName = "Комп'онент " + std::to_string(i);
        for (std::size_t k = 0; k < 3; ++k) {
            row.Area[k] = value(i, static_cast<int>(k));
            row.RelSKO[k] = value(i, static_cast<int>(k + 3));
            // AreaFlag is set where i + k is even and SKOFlag where it divides by 3; row 0, column
            // 0 sets both.
            row.AreaFlag[k] = (i + static_cast<int>(k)) % 2 == 0;
            row.SKOFlag[k] = (i + static_cast<int>(k)) % 3 == 0;
        }
        row.NormSKO = value(i, 9);
        r.rows.push_back(row);
    }
    return r;
}

AccuracyJobReport makeAccuracyJobReport(int rows) {
    AccuracyJobReport r;
    INFORM_REPORT_ACCURACY& b = r.block;
    b.VersionProgram = "1.2.0.3";
    // The third chromatogram has an empty name and a zero date, and the result texts below are
    // empty.
    b.ChromFileNames = {"C:\\Chroms\\Chrom2\\точн 1.chr", "C:\\Chroms\\Chrom2\\точн 2.chr", ""};
    b.ChromDates = {dayOf(20, 12, 0, 1), dayOf(20, 12, 30, 2), 0};
    b.Comment = "";
    b.RowCount = rows;
    b.ResultText = "";
    b.ResultDetails = "";
    b.ControlDetails = "Контрольная смесь №3";
    b.ResultFailed = true;
    b.Operator = "Сидорова";
    b.SampleLine = "Без двоеточия";
    b.PrintSourceData = false;
    for (int i = 0; i < rows; ++i) {
        INFORM_ACCURACY_ROW row;
        row.CompName = "Азот " + std::to_string(i);
        for (std::size_t k = 0; k < 3; ++k)
            row.ConcBegin[k] = value(i, static_cast<int>(k));
        row.Conc = value(i, 3);
        row.Divergence = value(i, 4);
        row.NormDivergence = value(i, 5);
        row.DivergenceOverNorm = i % 2 == 0;
        row.ConcOutOfRange = i % 2 == 1;
        row.ConcControl = value(i, 6);
        r.rows.push_back(row);
    }
    return r;
}

INFORM_REPORT_COMPONENTS makeComponentsJobReport() {
    INFORM_REPORT_COMPONENTS c;
    c.VersionProgram = "1.2.0.3";
    c.CompCount = 7;
    const char* names[] = {"Неон", "Водород", "Кислород", "Азот", "Метан", "Оксид углерода", "Диоксид углерода"};
    const char* formulas[] = {"Ne", "H2", "O2", "N2", "CH4", "CO", "CO2"};
    // Fills seven components, so Components, Synonyms and every MixConc row must hold at least
    // seven entries.
    for (std::size_t i = 0; i < 7; ++i) {
        INFORM_COMPONENT_REF& ref = c.Components[i];
        ref.Name = names[i];
        ref.Formula = formulas[i];
        // Only odd indices have a second range; even ones get zeros there. Index 3 gives Range1
        // 3.5 to 13, Range2 13 to 103 and NormSKO 5.75.
        ref.HasRange2 = i % 2;
        const double x = static_cast<double>(i);
        ref.Range1Low = 0.5 + x;
        ref.Range1High = 10 + x;
        ref.Range2Low = i % 2 ? 10 + x : 0;
        ref.Range2High = i % 2 ? 100 + x : 0;
        ref.NormSKO = 5 + x / 4;
        ref.NormDivergence1 = 7 + x;
        ref.NormDivergence2 = 9 + x;
        ref.Uncertainty = 20 + x;
        c.Synonyms[i] = i == 4 ? "Мет'ан" : std::string(formulas[i]) + " син";
        for (std::size_t m = 0; m < 4; ++m)
            c.MixConc[m][i] = 1.25 * static_cast<double>(m * 7 + i);
    }
    return c;
}

std::vector<std::uint8_t> reportStreamBytes(const CalcJobReport& r) { return streamOf(r.block, r.rows); }
std::vector<std::uint8_t> reportStreamBytes(const GradJobReport& r) { return streamOf(r.block, r.rows); }
std::vector<std::uint8_t> reportStreamBytes(const AccuracyJobReport& r) { return streamOf(r.block, r.rows); }

INFORM_PRINT_PROTOCOL makeJobHeader(std::uint8_t kind) {
    INFORM_PRINT_PROTOCOL h;
    h.Marker = 1;
    h.ReportKind = kind;
    h.DoPreview = 1;
    h.ExportFormat = 1;
    h.ExportFileName = "/отчёты/протокол.pdf";
    h.PrintTitleRTF = 1;
    h.TitleRTFFileName = "/rtf/титул.rtf";
    h.EndRTFFileName = "/rtf/end.rtf";
    return h;
}

INFORM_PRINTER_DATA makePrinterData() {
    INFORM_PRINTER_DATA p;
    p.PrinterIndex = 2;
    p.Landscape = 1;
    p.SimplePrint = 1;
    // Collate gets a value below while its flag stays out of dmFields.
    p.dmFields = devmode::DM_ORIENTATION | devmode::DM_PAPERSIZE | devmode::DM_COPIES;
    p.dm[INFORM_PRINTER_DATA::dmOrientation] = devmode::DMORIENT_LANDSCAPE;
    p.dm[INFORM_PRINTER_DATA::dmPaperSize] = devmode::DMPAPER_A4;
    p.dm[INFORM_PRINTER_DATA::dmCopies] = 3;
    p.dm[INFORM_PRINTER_DATA::dmCollate] = -1;
    return p;
}

PdfExportJob makePdfExportJob(const std::string& path, int rows, const std::string& titleFile,
                              const std::string& endFile) {
    INFORM_PRINTER_DATA printerData = makePrinterData();
    // kNoPrinterIndex selects no printer, and the header below turns preview off and export on.
    printerData.PrinterIndex = kNoPrinterIndex;
    const auto printer = printerData.toRecord();
    INFORM_PRINT_PROTOCOL header = makeJobHeader(0);
    header.DoPreview = 0;
    header.DoExport = 1;
    header.ExportFormat = 1;
    header.ExportFileName = path;
    // A title or end page is enabled only when its file name is given.
    header.PrintTitleRTF = titleFile.empty() ? 0 : 1;
    header.TitleRTFFileName = titleFile;
    header.PrintEndRTF = endFile.empty() ? 0 : 1;
    header.EndRTFFileName = endFile;
    // The printer record's bytes, and the protocol made of the header followed by a calculation
    // report stream of `rows` rows.
    return {{printer.bytes.begin(), printer.bytes.end()},
            protocolBytes(header, reportStreamBytes(makeCalcJobReport(rows)))};
}

std::vector<std::uint8_t> protocolBytes(const INFORM_PRINT_PROTOCOL& header, const std::vector<std::uint8_t>& report) {
    const auto h = header.toRecord();
    std::vector<std::uint8_t> out(h.bytes.begin(), h.bytes.end());
    out.insert(out.end(), report.begin(), report.end());
    return out;
}

// The handle is set before CreateConfigMapping, since the mapping names are derived from the main
// handle.
JobPublisher::JobPublisher(std::uint32_t mainHandle) {
    worker.MainHandle = mainHandle;
    CreateConfigMapping(worker);
}

bool JobPublisher::publish(const std::vector<std::uint8_t>* printer, const std::vector<std::uint8_t>* protocol) {
    // The control record is read first and written back last; the publish calls in between work on
    // the worker's copy of it.
    worker.ReadConfig();
    bool ok = true;
    if (printer) {
        // The stream is cleared before each write, so the protocol mapping never starts with the
        // printer bytes.
        worker.ClearStream();
        worker.MemStream.write(printer->data(), printer->size());
        // CreateMappedFile comes before && so it still runs after an earlier failure, and ok turns
        // false if any mapping failed.
        ok = worker.CreateMappedFile(mmf_PRINTER_DATA) && ok;
    }
    if (protocol) {
        worker.ClearStream();
        worker.MemStream.write(protocol->data(), protocol->size());
        ok = worker.CreateMappedFile(mmf_PROTOCOL) && ok;
    }
    worker.WriteConfig();
    return ok;
}

std::vector<std::uint8_t> sharedMappingBytes(TMMFFileType kind, std::uint32_t mainHandle) {
    platform::SharedMemory m;
    // Empty when no mapping of that name can be opened.
    if (!m.open(mmfMappingName(kind, mainHandle))) return {};
    return {m.data(), m.data() + m.size()};
}

TMemConfig sharedControlRecord(std::uint32_t mainHandle) {
    TMemConfig c{};
    const auto bytes = sharedMappingBytes(mmf_CONFIG, mainHandle);
    // A mapping of any other size leaves the record zero-initialized.
    if (bytes.size() == sizeof c) std::memcpy(&c, bytes.data(), sizeof c);
    return c;
}

std::vector<std::uint8_t> JobPublisher::sharedConfigBytes() const { return sharedMappingBytes(mmf_CONFIG, handle()); }

TMemConfig JobPublisher::shared() const { return sharedControlRecord(handle()); }

}  // namespace testsupport
