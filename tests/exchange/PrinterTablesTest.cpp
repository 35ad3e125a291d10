// What both programs agree on about printers: the order PrinterIndex counts in and the
// sheets of the DEVMODE paper codes.

#include "exchange/PrinterTables.h"

#include <gtest/gtest.h>

using namespace exchange;

TEST(PrinterTables, PrintersAreCountedInByteOrderOfTheirNames) {
    // Capitals before small letters, Latin before Cyrillic: the order does not depend on
    // the locale either program runs in.
    EXPECT_EQ(sortedPrinterNames({"ventrix", "Лазерный", "HP_LaserJet", "VentrixPDF", "Canon"}),
              (std::vector<std::string>{"Canon", "HP_LaserJet", "VentrixPDF", "ventrix", "Лазерный"}));
}

TEST(PrinterTables, PaperCodesNameTheirSheetsInTenthsOfAMillimetre) {
    struct Case {
        std::int16_t code, width, length;
    };
    for (const Case c : {Case{9, 2100, 2970}, Case{8, 2970, 4200}, Case{11, 1480, 2100}, Case{1, 2159, 2794},
                         Case{5, 2159, 3556}, Case{4, 4318, 2794}, Case{27, 1100, 2200}}) {
        const std::optional<devmode::PaperSize> p = devmode::paperOfCode(c.code);
        ASSERT_TRUE(p) << c.code;
        EXPECT_EQ(p->code, c.code);
        EXPECT_EQ(p->width, c.width) << c.code;
        EXPECT_EQ(p->length, c.length) << c.code;
    }
    for (const std::int16_t none : {0, 2, 256, -9, 32767})
        EXPECT_FALSE(devmode::paperOfCode(none)) << none;
}
