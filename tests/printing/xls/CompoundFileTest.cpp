#include "printing/xls/CompoundFile.h"
#include "tests/printing/xls/XlsReaders.h"
#include "tests/support/TempDir.h"

#include "platform/FileHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace printing;

namespace {

std::vector<std::uint8_t> patterned(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::uint32_t x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return v;
}

}  // namespace

// Sizes around the mini stream cut-off, a sector boundary, and one large enough that the
// FAT needs more sectors than the header can list (DIFAT sectors).
TEST(CompoundFile, XlrdReadsTheStreamBack) {
    struct Case {
        std::size_t size;
        std::size_t readBack;  // a short stream is padded with zeros to the cut-off
    };
    const Case cases[] = {{0, 4096},
                          {100, 4096},
                          {4096, 4096},
                          {4097, 4097},
                          {512 * 129, 512 * 129},
                          {8 * 1024 * 1024 + 3, 8 * 1024 * 1024 + 3}};
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<std::uint8_t> stream = patterned(c.size);
        const std::vector<std::uint8_t> file = buildCompoundFile(u"Workbook", stream);
        EXPECT_EQ(file.size() % 512, 0u);
        const std::string path = dir.file("cf" + std::to_string(c.size));
        ASSERT_TRUE(platform::writeWholeFile(path, file.data(), file.size()));
        const std::string back = printingtest::compoundFileStream(path, "Workbook");
        ASSERT_EQ(back.size(), c.readBack);
        EXPECT_TRUE(std::equal(stream.begin(), stream.end(), reinterpret_cast<const std::uint8_t*>(back.data())));
        EXPECT_EQ(back.find_first_not_of('\0', c.size), std::string::npos);
    }
}
