// The chromatograms of a calculation, loaded once and held: each stays locked until the set is
// released, a path named twice is one image (never a wait on the set's own lock), and an image
// taken up again shows what its file holds.

#include "measurement/core/files/CalcChromatograms.h"

#include <gtest/gtest.h>

#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

using measurement::CalcChromatograms;
using measurement::ChromError;
using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;
using namespace std::chrono_literals;

namespace {

base::ConstByteView bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Whether another run could load the file now.
ChromError otherRunLoading(const std::string& path) {
    ChromImage other;
    other.setLockWait(0ms);
    if (other.load(path)) return ChromError::None;
    return other.error();
}

}  // namespace

TEST(CalcChromatograms, EachIsHeldLockedUntilTheSetIsReleased) {
    testsupport::TempDir dir;
    const std::string a = dir.file("a.chr"), b = dir.file("b.chr");
    ChromBuilder(ChromSpec::example()).write(a);
    ChromBuilder(ChromSpec::example()).write(b);

    CalcChromatograms set;
    EXPECT_TRUE(set.add(a));
    EXPECT_FALSE(set.add(dir.file("missing.chr")));
    EXPECT_FALSE(set.add("")) << "an empty path names no file";
    EXPECT_TRUE(set.add(b));
    EXPECT_TRUE(set.add(a)) << "named again: the image it holds, not a wait on its own lock";
    ASSERT_EQ(set.size(), 5u);
    EXPECT_EQ(set.paths(), (std::vector<std::string>{a, dir.file("missing.chr"), "", b, a}));
    EXPECT_EQ(set.image(1), nullptr);
    EXPECT_EQ(set.image(2), nullptr);
    ASSERT_NE(set.image(0), nullptr);
    EXPECT_EQ(set.image(4), set.image(0));
    EXPECT_EQ(set.find(b), set.image(3));
    EXPECT_EQ(set.find(dir.file("missing.chr")), nullptr);

    EXPECT_EQ(otherRunLoading(a), ChromError::Busy);
    EXPECT_EQ(otherRunLoading(b), ChromError::Busy);
    set.release();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(otherRunLoading(a), ChromError::None);
    EXPECT_EQ(otherRunLoading(b), ChromError::None);
}

// A report that failed to reach the file leaves the image changed in memory only; taken up
// again, the image is what its file holds, as a fresh load would find it.
TEST(CalcChromatograms, AnImageTakenUpAgainShowsWhatItsFileHolds) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromSpec spec = ChromSpec::example();
    spec.pairedFileName = "/old/b.chr";
    ChromBuilder(spec).write(path);

    CalcChromatograms set;
    ASSERT_TRUE(set.add(path));
    ChromImage& image = *set.image(0);
    const std::int32_t storedRtf = image.header().rtfSize();
    image.header().setResultStored(true);
    ASSERT_TRUE(image.header().setPairedFileName("/new/c.chr"));
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf("{\\rtf1 never written}")));
    image.discardChanges();
    EXPECT_FALSE(image.header().resultStored());
    EXPECT_EQ(image.header().pairedFileName(), "/old/b.chr");
    EXPECT_EQ(image.header().rtfSize(), storedRtf);
    EXPECT_FALSE(image.rtfReplaced());

    // Once written, the written header is what the file holds.
    image.header().setResultStored(true);
    ASSERT_TRUE(image.replaceRtfBlock(bytesOf("{\\rtf1 written}")));
    ASSERT_TRUE(image.saveResult()) << image.errorString();
    image.header().setResultNegative(true);
    image.discardChanges();
    EXPECT_TRUE(image.header().resultStored());
    EXPECT_FALSE(image.header().resultNegative());
    EXPECT_EQ(image.header().rtfSize(), 15);
    // And a header-only write-back on it keeps the report written before.
    image.header().setResultNegative(true);
    ASSERT_TRUE(image.saveResult()) << image.errorString();
    set.release();

    ChromImage fresh;
    ASSERT_TRUE(fresh.load(path));
    EXPECT_TRUE(fresh.header().resultStored());
    EXPECT_TRUE(fresh.header().resultNegative());
    EXPECT_EQ(fresh.header().rtfSize(), 15);
}
