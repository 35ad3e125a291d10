/*
 * Serialises a Workbook as one BIFF8 byte stream. Text cells are first gathered into the shared
 * string table, keyed by each cell's address, so the book must stay unchanged until the stream is
 * returned. The globals substream carries styles, one BOUNDSHEET per sheet and the string table.
 * Each worksheet substream follows, and its start offset is patched into its BOUNDSHEET.
 * biffFontIndex and biffXfIndex rely on the order in which writeStyles emits fonts and XFs.
 */
#include "printing/xls/WorkbookWriter.h"

#include "printing/xls/BiffRecords.h"
#include "printing/xls/SharedStringTable.h"
#include "printing/xls/Workbook.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace printing {

std::uint16_t biffFontIndex(int fontListIndex) {
    // Entries 0 to 3 keep their index and later ones move up by one: list entry 4 is BIFF font 5,
    // and entry 10 is font 11.
    return static_cast<std::uint16_t>(fontListIndex < 4 ? fontListIndex : fontListIndex + 1);
}

std::uint16_t biffXfIndex(int formatListIndex) {
    // writeStyles emits kFirstCellXf style XFs first and then one XF per format in list order, so
    // format 2 is XF kFirstCellXf + 2.
    return static_cast<std::uint16_t>(biff::kFirstCellXf + formatListIndex);
}

namespace {

void writeStyles(BiffStream& s, const WorkbookStyles& styles) {
    for (int i = 0; i < styles.fontCount(); ++i)
        biff::writeFONT(s, styles.font(i));
    // The number formats the cell formats use, each once, numbered from the first own one.
    std::map<std::string, std::uint16_t> numberFormats;
    for (int i = 0; i < styles.formatCount(); ++i) {
        const std::string& code = styles.format(i).numberFormat;
        if (code.empty() || numberFormats.contains(code)) continue;
        // Each distinct non-empty code gets the next number in order of first use. Codes "0.00",
        // "", "0.00", "0." on formats 0 to 3 give "0.00" kFirstOwnNumberFormat and "0." the number
        // after it.
        const auto index = static_cast<std::uint16_t>(biff::kFirstOwnNumberFormat + numberFormats.size());
        numberFormats.emplace(code, index);
        biff::writeFORMAT(s, index, toUtf16(code));
    }
    biff::writeStyleXF(s, 0, false);
    for (int i = 1; i < biff::kFirstCellXf; ++i)
        biff::writeStyleXF(s, 0, true);
    for (int i = 0; i < styles.formatCount(); ++i) {
        const CellFormat& f = styles.format(i);
        // at cannot throw here, because the loop above numbered every non-empty code of this same
        // list; an empty code gives number format 0.
        biff::writeXF(s, biffFontIndex(f.font), f, f.numberFormat.empty() ? 0 : numberFormats.at(f.numberFormat));
    }
    biff::writeSTYLE(s);
}

void writeRowBlock(BiffStream& s, const Worksheet& sheet, int firstRow, int endRow,
                   const std::map<const WorkbookCell*, std::uint32_t>& sstIndex) {
    // Rows of the block that have cells or a height of their own.
    std::map<int, std::pair<int, int>> rows;  // row -> first column, columns end
    const auto& cells = sheet.cells();
    for (auto it = cells.lower_bound({firstRow, 0}); it != cells.end() && it->first.first < endRow; ++it) {
        // Cells come ordered by row, then column, so a row's first cell fixes its first column and
        // each later cell moves the end past itself: columns 2 and 5 give (2, 6).
        auto [r, inserted] = rows.try_emplace(it->first.first, it->first.second, it->first.second + 1);
        if (!inserted) r->second.second = it->first.second + 1;
    }
    const auto& heights = sheet.rowHeights();
    for (auto it = heights.lower_bound(firstRow); it != heights.end() && it->first < endRow; ++it)
        rows.try_emplace(it->first, 0, 0);
    // All ROW records of the block go before any of its cell records.
    for (const auto& [row, span] : rows) {
        const auto h = heights.find(row);
        biff::writeROW(s, static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(span.first),
                       static_cast<std::uint16_t>(span.second), h == heights.end() ? -1 : h->second);
    }
    for (auto it = cells.lower_bound({firstRow, 0}); it != cells.end() && it->first.first < endRow; ++it) {
        const auto row = static_cast<std::uint16_t>(it->first.first);
        const auto col = static_cast<std::uint16_t>(it->first.second);
        const WorkbookCell& c = it->second;
        const std::uint16_t xf = biffXfIndex(c.format);
        switch (c.kind) {
            // at needs this to be the same cell object whose address writeWorkbookStream recorded.
            case WorkbookCell::Kind::Text: biff::writeLABELSST(s, row, col, xf, sstIndex.at(&c)); break;
            case WorkbookCell::Kind::Number: biff::writeNUMBER(s, row, col, xf, c.number); break;
            case WorkbookCell::Kind::Blank: biff::writeBLANK(s, row, col, xf); break;
        }
    }
}

void writeSheet(BiffStream& s, const Worksheet& sheet, bool selected,
                const std::map<const WorkbookCell*, std::uint32_t>& sstIndex) {
    biff::writeBOF(s, biff::kWorksheetSubstream);
    biff::writeDEFAULTROWHEIGHT(s);
    biff::writeDEFCOLWIDTH(s);
    for (const auto& [col, width] : sheet.columnWidths())
        biff::writeCOLINFO(s, static_cast<std::uint16_t>(col), width);

    const auto& cells = sheet.cells();
    if (cells.empty()) {
        biff::writeDIMENSIONS(s, 0, 0, 0, 0);
    } else {
        int firstCol = std::numeric_limits<int>::max(), lastCol = 0;
        for (const auto& [key, c] : cells) {
            firstCol = std::min(firstCol, key.second);
            lastCol = std::max(lastCol, key.second);
        }
        // The map orders by row, so its first and last keys give the row range, but columns need
        // the full scan. Cells at (row 2, column 5) and (row 7, column 1) give rows 2 to 8 and
        // columns 1 to 6, with the ends exclusive.
        biff::writeDIMENSIONS(s, static_cast<std::uint32_t>(cells.begin()->first.first),
                              static_cast<std::uint32_t>(cells.rbegin()->first.first + 1),
                              static_cast<std::uint16_t>(firstCol), static_cast<std::uint16_t>(lastCol + 1));
    }

    // Rows go in blocks of 32: the block's ROW records, then its cells.
    int lastRow = cells.empty() ? -1 : cells.rbegin()->first.first;
    if (!sheet.rowHeights().empty()) lastRow = std::max(lastRow, sheet.rowHeights().rbegin()->first);
    // Row heights can lie past the last cell, so they extend the range. A sheet with neither cells
    // nor heights gives -1 and writes no block, and an empty block writes nothing.
    for (int block = 0; block <= lastRow; block += 32)
        writeRowBlock(s, sheet, block, block + 32, sstIndex);

    biff::writeWINDOW2(s, selected);
    const auto& merges = sheet.mergedAreas();
    // Areas go in insertion order, at most kMergedAreasPerRecord to a record; a sheet with none
    // writes no MERGEDCELLS.
    for (std::size_t from = 0; from < merges.size(); from += biff::kMergedAreasPerRecord) {
        std::vector<biff::CellRange> ranges;
        for (std::size_t i = from; i < merges.size() && i < from + biff::kMergedAreasPerRecord; ++i) {
            const MergedArea& m = merges[i];
            ranges.push_back({static_cast<std::uint16_t>(m.firstRow), static_cast<std::uint16_t>(m.lastRow),
                              static_cast<std::uint16_t>(m.firstColumn), static_cast<std::uint16_t>(m.lastColumn)});
        }
        biff::writeMERGEDCELLS(s, ranges.data(), ranges.size());
    }
    biff::writeEOF(s);
}

}  // namespace

std::vector<std::uint8_t> writeWorkbookStream(const Workbook& book) {
    SharedStringTable sst;
    std::map<const WorkbookCell*, std::uint32_t> sstIndex;
    for (int i = 0; i < book.sheetCount(); ++i)
        for (const auto& [key, c] : book.sheet(i).cells())
            if (c.kind == WorkbookCell::Kind::Text) sstIndex[&c] = sst.add(c.text);

    BiffStream s;
    biff::writeBOF(s, biff::kGlobalsSubstream);
    biff::writeCODEPAGE(s);
    biff::writeWINDOW1(s);
    writeStyles(s, book.styles());
    // Each sheet's offset is unknown until that sheet is reached, so writeBOUNDSHEET returns where
    // its offset field sits, to be patched below.
    std::vector<std::size_t> positionFields;
    for (int i = 0; i < book.sheetCount(); ++i)
        positionFields.push_back(biff::writeBOUNDSHEET(s, toUtf16(book.sheet(i).name())));
    sst.write(s);
    biff::writeEOF(s);

    for (int i = 0; i < book.sheetCount(); ++i) {
        // A sheet's start offset must fit the 32-bit field; a stream already past that throws
        // std::length_error.
        if (s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("workbook too large");
        s.patchU32(positionFields[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(s.size()));
        writeSheet(s, book.sheet(i), i == 0, sstIndex);
    }
    return s.take();
}

}  // namespace printing
