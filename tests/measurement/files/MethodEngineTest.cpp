/*
 * Tests MethodEngine, which loads a method file into an in-memory image, lets callers locate,
 * insert and delete components and calibration points, and writes the image back to disk. Files in
 * an older or newer record layout are converted to the current layout when opened, and are written
 * back in their own layout. The engine moves bytes but leaves counts to the caller, so the tests
 * set CalPointCount and CompCount themselves after each edit. Most tests write a method with
 * MethodBuilder into a temporary folder, open it through the fixture, and compare sizes or raw
 * bytes. The fixture fixes the clock and the locale so that generated times and dates can be
 * predicted.
 */
#include "measurement/core/files/MethodEngine.h"

#include "base/Clock.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "platform/FileHandle.h"
#include "tests/support/MethodBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

using namespace measurement;
using testsupport::MethodBuilder;
using testsupport::MethodComponentSpec;
using testsupport::MethodLayoutSpec;
using testsupport::MethodPointSpec;
using testsupport::MethodSpec;

namespace {

// Builds a calibration point whose three values are value, value+1 and value+2, so point(300, ...)
// later reads back Value(1) as 301; date and time are fixed texts, unlike the ones
// NewCalibrationPoint generates.
MethodPointSpec point(double conc, double value, const std::string& name = "") {
    MethodPointSpec p;
    p.conc = conc;
    p.values = {value, value + 1, value + 2};
    p.values2 = {1.0, 1.0};
    p.name = name;
    p.date = "05.03.21";
    p.time = "09:15:00";
    return p;
}

MethodComponentSpec comp(const std::string& name, int channel = 0) {
    MethodComponentSpec c;
    c.name = name;
    c.channel = channel;
    return c;
}

// Builds a group spec; pointCount alone decides how many group points the builder writes, each
// taking 302 bytes in the current layout.
testsupport::MethodGroupSpec group(const std::string& name, std::int32_t points) {
    testsupport::MethodGroupSpec g;
    g.name = name;
    g.pointCount = points;
    return g;
}

// Neon with 3 points, hydrogen with none, nitrogen with 2; one group of 2 points.
MethodSpec threeComponents(MethodLayoutSpec layout = MethodLayoutSpec::current()) {
    // patternFill makes the builder fill records with non-zero bytes, which lets
    // NewCalibrationPointDefaults see that a reset point lost them; the layout parameter lets the
    // same method be written as older or newer.
    MethodSpec s;
    s.layout = layout;
    s.patternFill = true;
    MethodComponentSpec ne = comp("Неон", 0);
    ne.coefSet = 1;
    ne.curveType = 1;
    ne.factor = 1.5;
    testsupport::MethodCalibrationSpec cal;
    cal.slope[0] = 2.0;
    cal.slope[1] = 3.0;
    cal.intercept[0] = 0.5;
    cal.intercept[1] = 0.25;
    ne.calibrations.push_back(cal);
    ne.points = {point(10, 100, "смесь1"), point(20, 200, "смесь2"), point(30, 300, "смесь3")};
    s.components.push_back(ne);
    s.components.push_back(comp("Водород", 1));
    MethodComponentSpec n2 = comp("Азот", 2);
    n2.points = {point(5, 50), point(6, 60)};
    s.components.push_back(n2);
    s.groups.push_back(group("Группа", 2));
    return s;
}

// The 1 << 26 cap stops reading at 64 MiB, which is far above any method written here.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> b;
    EXPECT_TRUE(platform::readWholeFile(path, b, 1 << 26));
    return b;
}

// The content of the current image (bytes behind it excluded).
std::vector<std::uint8_t> content(MethodEngine& e) {
    // The image can be longer than ImageSize when a shrunk file is reopened, so only the first
    // ImageSize bytes count as content.
    const auto n = static_cast<std::size_t>(e.ImageSize());
    return {e.image().begin(), e.image().begin() + static_cast<std::ptrdiff_t>(n)};
}

class MethodEngineTest : public ::testing::Test {
protected:
    // A fixed clock at 2021-03-05 09:05:03 and a ',' / "dd.MM.yyyy" locale make the time and date
    // of new points predictable; TearDown resets both so later tests see the defaults.
    void SetUp() override {
        double day = 0;
        ASSERT_TRUE(base::encodeDateTime({2021, 3, 5, 9, 5, 3, 0}, day));
        base::setCurrentClock(std::make_shared<base::FixedClock>(day));
        base::setCurrentLocale(std::make_shared<base::FixedLocale>(',', "dd.MM.yyyy"));
    }
    void TearDown() override {
        base::setCurrentClock(nullptr);
        base::setCurrentLocale(nullptr);
    }

    // Opens a file and makes its image current; expects success.
    void open(const std::string& path) {
        e.setMethodFilePath(path);
        // A current-layout image only becomes current after SelectFileImage, so open() performs
        // both steps; errorString is printed when opening fails.
        ASSERT_EQ(e.MethodImageOp(MethodOp::OpenMethodFile), 1) << e.errorString();
        ASSERT_EQ(e.MethodImageOp(MethodOp::SelectFileImage), 1);
    }
    std::string write(const MethodSpec& s, const std::string& name = "m.met") {
        const std::string path = dir.file(name);
        MethodBuilder(s).write(path);
        return path;
    }
    // Leaves the component located, so callers may read locatedComponent() right after, as the
    // round-trip test does.
    std::int32_t pointCount(int c) {
        EXPECT_EQ(e.LocateComponent(c), 1);
        return e.locatedSubHeader()->CalPointCount();
    }

    testsupport::TempDir dir;
    MethodEngine e;
};

// Current-layout sizes: component record 733, sub-header 883, point 302, header 14841. Component A
// with three points takes 733 + 883 + 3*302 = 2522 bytes and B with none takes 1616, so the image
// is 14841 + 2522 + 1616.
TEST_F(MethodEngineTest, SizeArithmeticGoldenNumbers) {
    MethodSpec s;
    MethodComponentSpec a = comp("A");
    a.points = {point(1, 1), point(2, 2), point(3, 3)};
    s.components = {a, comp("B")};
    open(write(s));
    EXPECT_EQ(e.MethodImageOp(MethodOp::ComponentBlockSize, 0), 733 + 883 + 906);
    EXPECT_EQ(e.MethodImageOp(MethodOp::ComponentBlockSize, 1), 733 + 883);
    EXPECT_EQ(e.MethodImageOp(MethodOp::ImageSize), 14841 + 2522 + 1616);

    // Groups count after the components: record, sub-header and their points.
    s.groups.push_back(group("G", 2));
    open(write(s, "g.met"));
    // A group of two points adds its own record (702), a sub-header (883) and 2 * 302 bytes of
    // points.
    EXPECT_EQ(e.ImageSize(), 14841 + 2522 + 1616 + 702 + 883 + 2 * 302);
    // Index 2 is the group, not a component, since only two components exist.
    EXPECT_EQ(e.ComponentBlockSize(2), 0);  // not a component
}

TEST_F(MethodEngineTest, CurrentLayoutOpensWholeAndBecomesCurrentOnSelect) {
    const MethodSpec s = threeComponents();
    const std::string path = write(s);
    e.setMethodFilePath(path);
    ASSERT_EQ(e.OpenMethodFile(), 1);
    EXPECT_FALSE(e.convertedAtOpen());
    EXPECT_FALSE(e.hasCurrentImage());
    // Between opening and selecting, the image exists but locate calls on it are refused.
    EXPECT_EQ(e.LocateComponent(0), 0);  // not current yet
    EXPECT_EQ(e.SelectFileImage(), 1);
    EXPECT_EQ(e.image(), readFile(path));
    EXPECT_EQ(e.fileLengthAtOpen(), static_cast<std::int64_t>(MethodBuilder(s).bytes().size()));

    const MethodHeader h = *e.header();
    EXPECT_EQ(h.CompCount(), 3);
    EXPECT_EQ(h.GroupCount(), 1);
    EXPECT_EQ(h.ConcUnit(), 8);
    EXPECT_EQ(h.CalcType(), 2);
    ASSERT_EQ(e.LocateComponent(0), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Неон");
    EXPECT_EQ(e.locatedComponent()->CoefSet(), 1);
    const MethodCompSub sub = *e.locatedSubHeader();
    EXPECT_EQ(sub.CalPointCount(), 3);
    EXPECT_EQ(sub.CurveType(), 1);
    EXPECT_TRUE(sub.ChannelCalibrated(0));
    EXPECT_FALSE(sub.ChannelCalibrated(1));
    EXPECT_EQ(sub.Slope(0, 1), 3.0);
    EXPECT_EQ(sub.Intercept(0, 0), 0.5);
    EXPECT_EQ(sub.Factor(), 1.5);
    ASSERT_EQ(e.LocatePoint(0, 2), 1);
    EXPECT_EQ(e.locatedPoint()->PointConc(), 30.0);
    // Value(1) is the second stored value, 300 + 1.
    EXPECT_EQ(e.locatedPoint()->Value(1), 301.0);
    EXPECT_EQ(e.locatedPoint()->PointName(), "смесь3");
    ASSERT_EQ(e.LocatePoint(2, 1), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Азот");
    EXPECT_EQ(e.locatedPoint()->Value(0), 60.0);
}

TEST_F(MethodEngineTest, MissingFileOpensAsAnEmptyMethod) {
    e.setMethodFilePath(dir.file("none.met"));
    ASSERT_EQ(e.MethodImageOp(MethodOp::OpenMethodFile), 1);
    EXPECT_FALSE(e.fileOpen());
    e.SelectFileImage();
    EXPECT_EQ(e.ImageSize(), 14841);
    EXPECT_EQ(e.header()->CompCount(), 0);
    EXPECT_EQ(e.header()->GroupCount(), 0);
    EXPECT_EQ(e.LocateComponent(0), 0);
    // There is no file to write into.
    EXPECT_EQ(e.WriteBackMethodFile(), 0);
    EXPECT_FALSE(platform::fileExists(dir.file("none.met")));
}

// A folder and a symlink that points to itself both exist at the path, yet opening them must fail
// with an error text and leave the slot empty, unlike a missing path, which opens as an empty
// method.
TEST_F(MethodEngineTest, ExistingFileThatCannotBeOpenedIsAFailure) {
    // A folder at the path, and a link loop: both are there, neither opens as a file.
    ASSERT_TRUE(platform::createFolder(dir.file("folder.met")));
    ASSERT_EQ(::symlink(dir.file("loop.met").c_str(), dir.file("loop.met").c_str()), 0);
    for (const char* name : {"folder.met", "loop.met"}) {
        SCOPED_TRACE(name);
        e.setMethodFilePath(dir.file(name));
        EXPECT_EQ(e.MethodImageOp(MethodOp::OpenMethodFile), 0);
        EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
        EXPECT_FALSE(e.errorString().empty());
    }
}

TEST_F(MethodEngineTest, FileWithoutPermissionIsAFailure) {
    // Root bypasses the permission bits, so the check would not fail there.
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file";
    const std::string path = write(threeComponents());
    // A read-only file is refused, so opening needs write access as well as read access.
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);  // readable, not writable
    e.setMethodFilePath(path);
    EXPECT_EQ(e.OpenMethodFile(), 0);
}

TEST_F(MethodEngineTest, OlderLayoutIsConvertedRecordByRecord) {
    const MethodSpec s = threeComponents(MethodLayoutSpec::older());
    const std::string path = write(s);
    e.setMethodFilePath(path);
    ASSERT_EQ(e.OpenMethodFile(), 1) << e.errorString();
    // Unlike a current-layout file, a converted image needs no SelectFileImage.
    EXPECT_TRUE(e.hasCurrentImage());  // a converted image is current at once
    EXPECT_TRUE(e.convertedAtOpen());
    const MethodLayout orig = e.originalLayout();
    // The older layout uses a 12000-byte header, 600-byte records and 222-byte points; the
    // converted header reports 14841, 733 and 302.
    EXPECT_EQ(orig.version, 10);
    EXPECT_EQ(orig.headerSize, 12000);
    EXPECT_EQ(orig.compRecordSize, 600);
    EXPECT_EQ(orig.compPointSize, 222);

    const MethodHeader h = *e.header();
    EXPECT_EQ(h.Version(), 12);
    EXPECT_EQ(h.HeaderSize(), 14841);
    EXPECT_EQ(h.CompRecordSize(), 733);
    EXPECT_EQ(h.GroupPointSize(), 302);
    EXPECT_EQ(h.CompCount(), 3);
    // Five points in all: three of neon and two of nitrogen, plus the group's record, sub-header
    // and two points.
    EXPECT_EQ(e.ImageSize(), 14841 + 3 * (733 + 883) + 5 * 302 + 702 + 883 + 2 * 302);
    EXPECT_EQ(static_cast<std::int64_t>(e.image().size()), e.ImageSize());

    // Stored bytes land at the start of each current slot; the rest of the slot is zero.
    const std::vector<std::uint8_t> file = readFile(path);
    const MethodBuilder b(s);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(e.LocateComponent(c), 1);
        const base::ByteView rec = e.locatedComponent()->bytes();
        const auto fileRec = file.begin() + b.componentOffset(c);
        // The first 600 bytes of each converted record match the file and the other 133 bytes are
        // zero; the sub-header keeps 700 stored bytes and zeroes 183.
        EXPECT_TRUE(std::equal(rec.data(), rec.data() + 600, fileRec));
        EXPECT_TRUE(std::all_of(rec.data() + 600, rec.data() + 733, [](std::uint8_t x) { return x == 0; }));
        const base::ByteView sub = e.locatedSubHeader()->bytes();
        EXPECT_TRUE(std::equal(sub.data(), sub.data() + 700, fileRec + 600));
        EXPECT_TRUE(std::all_of(sub.data() + 700, sub.data() + 883, [](std::uint8_t x) { return x == 0; }));
    }
    ASSERT_EQ(e.LocatePoint(0, 1), 1);
    EXPECT_EQ(e.locatedPoint()->PointConc(), 20.0);
    EXPECT_EQ(e.locatedPoint()->PointTime(), "09:15:00");
    EXPECT_EQ(e.locatedPoint()->newValue(0), 0.0);  // beyond the stored 222 bytes
    EXPECT_EQ(e.locatedSubHeader()->Slope(0, 0), 2.0);
    // Header bytes beyond the stored header are zero, the stored ones are kept.
    EXPECT_TRUE(std::equal(e.image().begin() + 95, e.image().begin() + 12000, file.begin() + 95));
    EXPECT_TRUE(
        std::all_of(e.image().begin() + 12000, e.image().begin() + 14841, [](std::uint8_t x) { return x == 0; }));
}

TEST_F(MethodEngineTest, ConvertedMethodWrittenBackUnchangedIsTheSameFile) {
    // Shorter records come back cut to their size; longer ones with their own excess bytes.
    for (const MethodLayoutSpec& layout : {MethodLayoutSpec::older(), MethodLayoutSpec::newer()}) {
        SCOPED_TRACE(static_cast<int>(layout.version));
        const std::string path = write(threeComponents(layout), "v" + std::to_string(layout.version) + ".met");
        const std::vector<std::uint8_t> before = readFile(path);
        open(path);
        EXPECT_TRUE(e.convertedAtOpen());
        EXPECT_EQ(e.WriteBackMethodFile(), 1) << e.errorString();
        e.CloseMethodFile();
        EXPECT_EQ(readFile(path), before);
    }
}

TEST_F(MethodEngineTest, OlderLayoutEditedIsWrittenInItsOwnLayoutAndReopensTheSame) {
    const std::string path = write(threeComponents(MethodLayoutSpec::older()));
    const auto oldLength = static_cast<std::int64_t>(readFile(path).size());
    open(path);

    // Calibration-style edits: clear neon, append two points, drop hydrogen, drop a point of nitrogen.
    ASSERT_EQ(e.DeleteComponentPoints(0), 1);
    // DeleteComponentPoints removes the bytes only; the count in the sub-header is the caller's to
    // update.
    e.locatedSubHeader()->setCalPointCount(0);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(e.LocateComponent(0), 1);
        // Inserting at CalPointCount appends after the last point.
        ASSERT_EQ(e.InsertPoint(0, e.locatedSubHeader()->CalPointCount()), 1);
        const MethodPoint p = *e.locatedPoint();
        // The point is a view over image bytes, so setters on this const copy write into the
        // image; the reopened values below prove it.
        p.setPointConc(100.0 + k);
        p.setValue(0, 4321.0 + k);
        p.setPointName("probe0" + std::to_string(k));
        e.locatedSubHeader()->setCalPointCount(e.locatedSubHeader()->CalPointCount() + 1);
        e.locatedSubHeader()->setPointConcUnit(8);
        e.locatedSubHeader()->setCalibrationMark(1);
    }
    ASSERT_EQ(e.DeleteComponent(1), 1);
    e.header()->setCompCount(2);
    ASSERT_EQ(e.DeletePoint(1, 0), 1);
    e.locatedSubHeader()->setCalPointCount(1);
    const std::vector<std::uint8_t> edited = content(e);

    ASSERT_EQ(e.WriteBackMethodFile(), 1) << e.errorString();
    ASSERT_EQ(e.CloseMethodFile(), 1);

    // On disk: the older layout with the new counts.
    std::vector<std::uint8_t> file = readFile(path);
    // The file is read back through MethodHeader over just the first 12000 bytes, the older header
    // size.
    const MethodHeader onDisk{base::ByteView(file.data(), 12000)};
    EXPECT_EQ(onDisk.Version(), 10);
    EXPECT_EQ(onDisk.HeaderSize(), 12000);
    EXPECT_EQ(onDisk.CompRecordSize(), 600);
    EXPECT_EQ(onDisk.CompPointSize(), 222);
    EXPECT_EQ(onDisk.CompCount(), 2);
    // Older sizes: header 12000, two components of 600 + 700, three points of 222 (two neon, one
    // nitrogen), then the group with a 580-byte record, a 700-byte sub-header and two points.
    const std::int64_t newContent = 12000 + 2 * (600 + 700) + 3 * 222 + 580 + 700 + 2 * 222;
    // The file is not truncated: it keeps its old length when the content shrank.
    EXPECT_EQ(static_cast<std::int64_t>(file.size()), std::max(oldLength, newContent));

    open(path);
    EXPECT_TRUE(e.convertedAtOpen());
    // Reopening converts the file again and must give the same content that was written, so the
    // conversion and the write-back undo each other.
    EXPECT_EQ(content(e), edited);
    ASSERT_EQ(e.LocatePoint(0, 1), 1);
    EXPECT_EQ(e.locatedPoint()->PointName(), "probe01");
    EXPECT_EQ(e.locatedPoint()->Value(0), 4322.0);
    ASSERT_EQ(e.LocateComponent(1), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Азот");
}

TEST_F(MethodEngineTest, NewerLayoutKeepsTheExcessBytesOfEveryRecordThroughEdits) {
    const MethodSpec s = threeComponents(MethodLayoutSpec::newer());
    const std::string path = write(s);
    const std::vector<std::uint8_t> before = readFile(path);
    const MethodBuilder b(s);
    open(path);
    ASSERT_EQ(e.DeleteComponent(1), 1);  // hydrogen
    e.header()->setCompCount(2);
    ASSERT_EQ(e.InsertPoint(0, 0), 1);  // a new first point of neon
    e.locatedSubHeader()->setCalPointCount(4);
    ASSERT_EQ(e.WriteBackMethodFile(), 1);
    e.CloseMethodFile();

    const std::vector<std::uint8_t> after = readFile(path);
    const MethodLayoutSpec L = MethodLayoutSpec::newer();
    // Neon: record and sub-header with their excess (the count changed), then a new zero
    // point of 320 bytes, then the three old points unchanged.
    const auto neonOld = before.begin() + b.componentOffset(0);
    const auto neonNew = after.begin() + L.headerSize;
    EXPECT_TRUE(std::equal(neonOld, neonOld + L.compRecordSize, neonNew));
    // The first 4 bytes of the sub-header hold the point count, which went from 3 to 4, so they
    // are skipped; everything after them, excess bytes included, must be preserved.
    EXPECT_TRUE(std::equal(neonOld + L.compRecordSize + 4, neonOld + L.compRecordSize + L.compSubSize,
                           neonNew + L.compRecordSize + 4));
    const auto newPoint = neonNew + L.compRecordSize + L.compSubSize;
    EXPECT_TRUE(std::all_of(newPoint, newPoint + L.compPointSize, [](std::uint8_t x) { return x == 0; }));
    EXPECT_TRUE(std::equal(neonOld + L.compRecordSize + L.compSubSize,
                           neonOld + b.componentOffset(1) - b.componentOffset(0), newPoint + L.compPointSize));
    // Nitrogen and the group follow, byte for byte as before.
    const std::int64_t restOld = b.componentOffset(2);
    // Hydrogen had no points and is gone, and neon gained one point, so nitrogen now begins where
    // hydrogen began plus one newer-layout point.
    const std::int64_t restNew = b.componentOffset(1) + L.compPointSize;
    EXPECT_TRUE(std::equal(before.begin() + restOld, before.begin() + b.contentSize(), after.begin() + restNew));
    // The header keeps its excess too.
    EXPECT_TRUE(std::equal(before.begin() + 14841, before.begin() + L.headerSize, after.begin() + 14841));
}

TEST_F(MethodEngineTest, CurrentLayoutRoundTripAndShrunkFileReopens) {
    const MethodSpec s = threeComponents();
    const std::string path = write(s);
    const auto oldLength = readFile(path).size();
    open(path);
    // Delete the last points: the content shrinks, the file keeps its length.
    ASSERT_EQ(e.DeleteComponentPoints(2), 1);
    e.locatedSubHeader()->setCalPointCount(0);
    const std::vector<std::uint8_t> edited = content(e);
    ASSERT_EQ(e.WriteBackMethodFile(), 1);
    e.CloseMethodFile();
    const std::vector<std::uint8_t> file = readFile(path);
    // Writing a shorter image does not truncate the file; its old tail stays on disk.
    EXPECT_EQ(file.size(), oldLength);
    EXPECT_TRUE(std::equal(edited.begin(), edited.end(), file.begin()));

    open(path);
    EXPECT_FALSE(e.convertedAtOpen());
    // The image takes the whole file, stale tail included, while content() stops at ImageSize.
    EXPECT_EQ(e.image().size(), oldLength);  // the stale tail comes along behind the content
    EXPECT_EQ(content(e), edited);
    EXPECT_EQ(e.header()->CompCount(), 3);
    EXPECT_EQ(pointCount(2), 0);
    EXPECT_EQ(e.locatedComponent()->Name(), "Азот");
}

TEST_F(MethodEngineTest, InsertAppendAndDelete) {
    open(write(threeComponents()));
    const std::int32_t size0 = e.ImageSize();

    // Insert before point 1 of neon: the new point is zero and located; the old point 1 follows it.
    ASSERT_EQ(e.MethodImageOp(MethodOp::InsertPoint, 0, 1), 1);
    const MethodPoint fresh = *e.locatedPoint();
    // A freshly inserted point is all zeros across its 302 bytes until the caller fills it.
    EXPECT_TRUE(std::all_of(fresh.bytes().data(), fresh.bytes().data() + 302, [](std::uint8_t x) { return x == 0; }));
    EXPECT_EQ(e.locatedComponent()->Name(), "Неон");
    fresh.setPointConc(15.0);
    e.locatedSubHeader()->setCalPointCount(4);
    EXPECT_EQ(e.ImageSize(), size0 + 302);
    std::vector<double> concs;
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(e.LocatePoint(0, p), 1);
        concs.push_back(e.locatedPoint()->PointConc());
    }
    EXPECT_EQ(concs, (std::vector<double>{10, 15, 20, 30}));

    // Append to hydrogen (no points): position CalPointCount.
    ASSERT_EQ(e.LocateComponent(1), 1);
    ASSERT_EQ(e.InsertPoint(1, e.locatedSubHeader()->CalPointCount()), 1);
    ASSERT_TRUE(e.NewCalibrationPoint());
    // The appended point is in the image but past CalPointCount, which is still 0, so locating it
    // fails.
    EXPECT_EQ(e.LocatePoint(1, 0), 0);  // invisible until the caller counts it
    ASSERT_EQ(e.LocateComponent(1), 1);
    e.locatedSubHeader()->setCalPointCount(1);
    ASSERT_EQ(e.LocatePoint(1, 0), 1);
    EXPECT_EQ(e.locatedPoint()->PointName(), "Ручная точка");
    // Hydrogen now holds record, sub-header and one point: 1616 + 302.
    EXPECT_EQ(e.ComponentBlockSize(1), 733 + 883 + 302);
    // Nitrogen behind it is intact.
    ASSERT_EQ(e.LocatePoint(2, 1), 1);
    EXPECT_EQ(e.locatedPoint()->PointConc(), 6.0);

    // Delete point 0 of neon.
    ASSERT_EQ(e.MethodImageOp(MethodOp::DeletePoint, 0, 0), 1);
    // Deleting a point leaves no point located, though the sub-header stays located for the count
    // update.
    EXPECT_FALSE(e.locatedPoint());
    e.locatedSubHeader()->setCalPointCount(3);
    ASSERT_EQ(e.LocatePoint(0, 0), 1);
    EXPECT_EQ(e.locatedPoint()->PointConc(), 15.0);

    // Delete neon altogether.
    ASSERT_EQ(e.MethodImageOp(MethodOp::DeleteComponent, 0), 1);
    e.header()->setCompCount(2);
    ASSERT_EQ(e.LocateComponent(0), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Водород");
    // Remaining blocks: hydrogen with one point, nitrogen with two, then the group with two.
    EXPECT_EQ(e.ImageSize(), 14841 + (1616 + 302) + (1616 + 604) + (702 + 883 + 604));

    // Delete all points of nitrogen.
    ASSERT_EQ(e.MethodImageOp(MethodOp::DeleteComponentPoints, 1), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Азот");
    e.locatedSubHeader()->setCalPointCount(0);
    EXPECT_EQ(e.ComponentBlockSize(1), 1616);
    EXPECT_EQ(e.ImageSize(), 14841 + (1616 + 302) + 1616 + (702 + 883 + 604));
}

TEST_F(MethodEngineTest, IndexesOutsideTheImageAreRefused) {
    open(write(threeComponents()));
    const std::vector<std::uint8_t> before = e.image();
    struct Case {
        MethodOp op;
        std::int32_t c, p;
    };
    // Each case is out of range for the method with 3, 0 and 2 points: inserting at 4 into neon's
    // three points is refused while 3 would append, and hydrogen has no point 0 to locate or
    // delete.
    const Case cases[] = {
        {.op = MethodOp::LocateComponent, .c = -1, .p = 0},   {.op = MethodOp::LocateComponent, .c = 3, .p = 0},
        {.op = MethodOp::LocatePoint, .c = 0, .p = 3},        {.op = MethodOp::LocatePoint, .c = 0, .p = -1},
        {.op = MethodOp::LocatePoint, .c = 1, .p = 0},        {.op = MethodOp::InsertPoint, .c = 0, .p = 4},
        {.op = MethodOp::InsertPoint, .c = 0, .p = -1},       {.op = MethodOp::InsertPoint, .c = 3, .p = 0},
        {.op = MethodOp::DeletePoint, .c = 0, .p = 3},        {.op = MethodOp::DeletePoint, .c = 1, .p = 0},
        {.op = MethodOp::DeletePoint, .c = -5, .p = 0},       {.op = MethodOp::DeleteComponent, .c = 3, .p = 0},
        {.op = MethodOp::DeleteComponent, .c = -1, .p = 0},   {.op = MethodOp::DeleteComponentPoints, .c = 7, .p = 0},
        {.op = MethodOp::ComponentBlockSize, .c = 3, .p = 0}, {.op = MethodOp::LocateComponent, .c = 1 << 30, .p = 0},
        {.op = MethodOp::InsertPoint, .c = 0, .p = 1 << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " " << c.c << " " << c.p);
        EXPECT_EQ(e.MethodImageOp(c.op, c.c, c.p), 0);
        // A refused operation must leave the image byte for byte unchanged.
        EXPECT_EQ(e.image(), before);
    }
    // Codes without an operation do nothing.
    for (std::int32_t code : {5, 10, 17, 20, -1})
        EXPECT_EQ(e.MethodImageOp(code, 0, 0), 1);
    EXPECT_EQ(e.image(), before);
}

TEST_F(MethodEngineTest, CountsRaisedPastTheImageStopEveryWalkAndTheWriteBack) {
    const std::string path = write(threeComponents());
    const std::vector<std::uint8_t> before = readFile(path);
    open(path);
    ASSERT_EQ(e.LocateComponent(2), 1);
    e.locatedSubHeader()->setCalPointCount(1000);  // a caller's mistake
    // A count that runs past the image makes every walk fail, and ImageSize reports 0 for that.
    EXPECT_EQ(e.ImageSize(), 0);
    EXPECT_EQ(e.LocatePoint(2, 999), 0);
    EXPECT_EQ(e.InsertPoint(0, 0), 0);
    EXPECT_EQ(e.WriteBackMethodFile(), 0);
    e.CloseMethodFile();
    // The refused write-back left the file as it was.
    EXPECT_EQ(readFile(path), before);
}

TEST_F(MethodEngineTest, NewCalibrationPointDefaults) {
    open(write(threeComponents()));
    // NewCalibrationPoint needs a located point and returns false without one.
    EXPECT_FALSE(e.NewCalibrationPoint());  // nothing located
    ASSERT_EQ(e.LocatePoint(0, 0), 1);
    ASSERT_TRUE(e.NewCalibrationPoint());
    const MethodPoint p = *e.locatedPoint();
    // The time and date come from the fixed clock and locale in SetUp, not from the values the
    // builder stored.
    EXPECT_EQ(p.PointTime(), "09:05:03");
    EXPECT_EQ(p.PointDate(), "05.03.21");
    EXPECT_EQ(p.PointName(), "Ручная точка");
    EXPECT_EQ(p.Manual(), 1);
    EXPECT_EQ(p.PointConc(), 1.0);
    EXPECT_EQ(p.PointCoef(), 1.0);
    for (int ch = 0; ch < 10; ++ch) {
        EXPECT_EQ(p.Value(ch), 1.0);
        EXPECT_EQ(p.Value2(ch), 1.0);
        // newValue and newMark default to -1, while Value and Value2 default to 1 on all ten
        // channels.
        EXPECT_EQ(p.newValue(ch), -1.0);
    }
    EXPECT_EQ(p.newMark(), -1);
    EXPECT_EQ(p.bytes().readU8(176), 0);  // the pattern of the old point is gone
}

TEST_F(MethodEngineTest, TimeAndDateTexts) {
    EXPECT_EQ(CurrentTimeText(), "09:05:03");
    struct Case {
        const char* format;
        const char* expected;
    };
    // The cases show "yyyy" yielding a two-digit year after a zero-padded day and month, and four
    // digits with "d.M.yyyy".
    for (const Case& c : {Case{"dd.MM.yyyy", "05.03.21"}, Case{"dd/MM/yyyy", "05/03/21"}, Case{"d.M.yyyy", "5.3.2021"},
                          Case{"dd.MM.yy", "05.03.21"}}) {
        base::setCurrentLocale(std::make_shared<base::FixedLocale>(',', c.format));
        EXPECT_EQ(pointDateText(), c.expected) << c.format;
    }
}

TEST_F(MethodEngineTest, LyingFilesAreRefusedCleanly) {
    // Builds a valid method and overwrites one 32-bit field; the case labels name the field each
    // offset patches.
    auto patched = [&](MethodSpec s, std::size_t off, std::int32_t v) {
        std::vector<std::uint8_t> b = MethodBuilder(s).bytes();
        base::ByteView(b).writeI32(off, v);
        return b;
    };
    const MethodSpec cur = threeComponents();
    const MethodSpec old = threeComponents(MethodLayoutSpec::older());
    const std::vector<std::uint8_t> whole = MethodBuilder(cur).bytes();
    // The neon sub-header starts right after its 733-byte record, and its point count is what the
    // point-count cases patch.
    const std::int64_t neonSub = MethodBuilder(cur).componentOffset(0) + 733;

    // A method of tiny records whose converted image would be huge.
    MethodSpec tiny;
    tiny.layout = {9, 100, 1, 1, 4, 4, 1, 1};
    tiny.components.assign(50000, MethodComponentSpec{});

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"shorter than 100 bytes", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 99)},
        {"truncated in the header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 14000)},
        {"truncated in a point", std::vector<std::uint8_t>(whole.begin(), whole.end() - 700)},
        {"negative component count", patched(cur, 87, -1)},
        {"huge component count", patched(cur, 87, 0x7FFFFFFF)},
        {"negative group count", patched(cur, 91, -3)},
        {"one component too many", patched(cur, 87, 4)},
        {"negative point count", patched(cur, static_cast<std::size_t>(neonSub), -1)},
        {"point count past the end", patched(cur, static_cast<std::size_t>(neonSub), 1000)},
        {"huge point count", patched(cur, static_cast<std::size_t>(neonSub), 0x7FFFFFFF)},
        {"header size beyond the file", patched(old, 15, 0x7FFFFFFF)},
        {"negative header size", patched(old, 15, -14841)},
        {"header too small for its fields", patched(old, 15, 90)},
        {"zero record size", patched(old, 19, 0)},
        {"negative sub-header size", patched(old, 27, -883)},
        {"sub-header without its count", patched(old, 31, 3)},
        {"zero point size", patched(old, 35, 0)},
        {"huge point size", patched(old, 39, 0x7FFFFFFF)},
        {"converted image too large", MethodBuilder(tiny).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("lie.met");
        ASSERT_TRUE(platform::writeWholeFile(path, c.bytes.data(), c.bytes.size()));
        e.setMethodFilePath(path);
        EXPECT_EQ(e.MethodImageOp(MethodOp::OpenMethodFile), 0);
        EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
        EXPECT_FALSE(e.fileOpen());
        EXPECT_FALSE(e.errorString().empty());
        // The same bytes as a chromatogram's method block are refused as well.
        if (!c.bytes.empty()) {
            EXPECT_FALSE(e.adoptChromMethodBlock(c.bytes));
        }
        EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
    }
}

TEST_F(MethodEngineTest, OversizedFileIsRefusedWithoutReadingIt) {
    const std::string path = write(threeComponents());
    platform::FileHandle f;
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::ReadWrite));
    // The file is grown sparse just past kMaxMethodBytes, so only its length, not its content, can
    // cause the refusal.
    ASSERT_TRUE(f.truncate(kMaxMethodBytes + 1));  // sparse
    f.close();
    e.setMethodFilePath(path);
    EXPECT_EQ(e.OpenMethodFile(), 0);
    EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
}

// Runs in a child whose files may not grow past `limit`: an image that grew is written
// back part-way and must be reported as a failure.
void writeBackPastFileSizeLimit(const std::string& path, rlim_t limit) {
    // With SIGXFSZ ignored, writing past the size limit returns a short write instead of killing
    // the process; the limit equals the current file length, so the 302 bytes of the inserted
    // point cannot fit.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    MethodEngine child;
    child.setMethodFilePath(path);
    // Exit codes tell the failing step apart; std::_Exit skips destructors and atexit handlers in
    // the child.
    if (child.OpenMethodFile() != 1 || child.SelectFileImage() != 1) std::_Exit(3);
    if (child.InsertPoint(1, 0) != 1) std::_Exit(4);
    child.locatedSubHeader()->setCalPointCount(1);
    std::_Exit(child.WriteBackMethodFile() == 0 && !child.errorString().empty() ? 0 : 1);
}

TEST_F(MethodEngineTest, ShortWriteIsAFailure) {
    const std::string path = write(threeComponents());
    const auto length = static_cast<rlim_t>(readFile(path).size());
    // EXPECT_EXIT runs the function in a child process, so the file-size limit never reaches the
    // test process.
    EXPECT_EXIT(writeBackPastFileSizeLimit(path, length), ::testing::ExitedWithCode(0), "");
}

TEST_F(MethodEngineTest, ChromatogramMethodBlockSharesTheSlot) {
    const std::vector<std::uint8_t> block = MethodBuilder(threeComponents()).bytes();
    ASSERT_TRUE(e.adoptChromMethodBlock(block));
    EXPECT_EQ(e.slot(), MethodEngine::Slot::ChromBlock);
    EXPECT_TRUE(e.hasCurrentImage());
    EXPECT_EQ(e.header()->CalcType(), 2);
    ASSERT_EQ(e.LocatePoint(0, 2), 1);
    EXPECT_EQ(e.locatedPoint()->Value(0), 300.0);
    // A chromatogram's block has no file path, so writing back fails.
    EXPECT_EQ(e.WriteBackMethodFile(), 0);  // a block has no file

    // No method file while a chromatogram's block is held.
    e.setMethodFilePath(write(threeComponents()));
    // The slot holds one image at a time: a file cannot open while a block is held, and the slot
    // keeps the block.
    EXPECT_EQ(e.OpenMethodFile(), 0);
    EXPECT_EQ(e.slot(), MethodEngine::Slot::ChromBlock);
    e.releaseChromMethodBlock();
    EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
    EXPECT_FALSE(e.header());
    EXPECT_EQ(e.LocateComponent(0), 0);

    // No block while a method file is open; releasing a block leaves a method file alone.
    open(e.MethodFilePath());
    EXPECT_FALSE(e.adoptChromMethodBlock(block));
    e.releaseChromMethodBlock();
    EXPECT_EQ(e.slot(), MethodEngine::Slot::MethodFile);
    e.CloseMethodFile();

    // An older block is converted; an empty one is an empty method.
    ASSERT_TRUE(e.adoptChromMethodBlock(MethodBuilder(threeComponents(MethodLayoutSpec::older())).bytes()));
    EXPECT_TRUE(e.convertedAtOpen());
    EXPECT_EQ(e.header()->CompPointSize(), 302);
    ASSERT_EQ(e.LocateComponent(2), 1);
    EXPECT_EQ(e.locatedComponent()->Name(), "Азот");
    ASSERT_TRUE(e.adoptChromMethodBlock({}));
    EXPECT_EQ(e.ImageSize(), 14841);
    EXPECT_EQ(e.header()->CompCount(), 0);
    // CloseMethodFile frees a block as well as a file and leaves the slot empty.
    EXPECT_EQ(e.CloseMethodFile(), 1);  // closing frees whatever the slot holds
    EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
}

// One calibration through the single entry point, then the chromatogram's block in the slot.
TEST_F(MethodEngineTest, EntryPointCycle) {
    const std::string path = write(threeComponents());
    e.setMethodFilePath(path);
    ASSERT_EQ(e.MethodImageOp(MethodOp::OpenMethodFile), 1);
    // The locate that follows succeeds only on a current image, so this raw code has to make the
    // opened current-layout image current.
    ASSERT_EQ(e.MethodImageOp(1, 0, 0), 1);
    ASSERT_EQ(e.MethodImageOp(MethodOp::LocatePoint, 0, 0), 1);
    EXPECT_TRUE(e.NewCalibrationPoint());
    EXPECT_EQ(e.MethodImageOp(MethodOp::WriteBackMethodFile), 1);
    EXPECT_EQ(e.MethodImageOp(MethodOp::CloseMethodFile), 1);
    // Adopting the written file as a block shows that the point reset by NewCalibrationPoint
    // reached the disk.
    EXPECT_TRUE(e.adoptChromMethodBlock(readFile(path)));
    ASSERT_EQ(e.MethodImageOp(MethodOp::LocatePoint, 0, 0), 1);
    EXPECT_EQ(e.locatedPoint()->PointName(), "Ручная точка");
    e.releaseChromMethodBlock();
    EXPECT_EQ(e.slot(), MethodEngine::Slot::Empty);
}

}  // namespace
