/*
 * Exercises TMemoryWorker as both ends of a shared-memory exchange. A publisher sets MainHandle,
 * creates the control mapping with CreateConfigMapping, then fills MemStream and calls
 * CreateMappedFile, which publishes the bytes under mmfMappingName(kind, handle) and sets that
 * kind's size and flag in its local Config only, until WriteConfig copies the record out. A reader
 * built as Build::Printing uses the same handle: opening mmf_CONFIG loads the record, and opening
 * any other kind copies its data into MemStream and clears its flag locally, which WriteConfig
 * then hands back. The helpers look at objects through platform::SharedMemory as another process
 * would, or plant leftover objects with raw POSIX calls. The last tests cover the named lock
 * around each copy.
 */
#include "exchange/MemoryWorker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstring>
#include <vector>

#include "platform/SharedMemory.h"
#include "tests/support/LockHolder.h"
#include "tests/support/UniqueNames.h"

using namespace exchange;
using namespace std::chrono_literals;

namespace {

// The bytes are seed + 7i mod 256, so seed 3 gives 3, 10, 17, and so on. Because 7 is odd, the
// values repeat only every 256 bytes, so a shifted or cut copy compares unequal.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// What another process sees under a mapping name right now.
std::vector<std::uint8_t> shared(TMMFFileType kind, std::uint32_t handle) {
    // A missing mapping and an empty one both give an empty vector, so absence is checked with
    // exists instead.
    platform::SharedMemory m;
    if (!m.open(mmfMappingName(kind, handle))) return {};
    return {m.data(), m.data() + m.size()};
}

bool exists(TMMFFileType kind, std::uint32_t handle) {
    platform::SharedMemory m;
    return m.open(mmfMappingName(kind, handle));
}

// A leftover object of the same name, as a crashed run or a slow reader would leave it.
void makeStaleObject(const std::string& name, std::size_t size, std::uint8_t fill) {
    const std::string obj = platform::SharedMemory::objectName(name);
    // Without O_EXCL this also reuses an object of that name if one already exists.
    const int fd = ::shm_open(obj.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    // Closing the descriptor right after mmap leaves the mapping valid.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    // A failed ASSERT returns from this void helper early, before the memset.
    ASSERT_NE(p, MAP_FAILED);
    std::memset(p, fill, size);
    ::munmap(p, size);
}

// The handle must be set before CreateConfigMapping, because every mapping name ends in it. EXPECT
// is used because a constructor cannot return early.
struct Publisher {
    TMemoryWorker worker;
    explicit Publisher(std::uint32_t handle) {
        worker.MainHandle = handle;
        EXPECT_TRUE(CreateConfigMapping(worker));
    }
    bool publish(TMMFFileType kind, const std::vector<std::uint8_t>& bytes) {
        // Clearing first keeps an earlier kind's bytes from preceding this one's.
        worker.ClearStream();
        worker.MemStream.write(bytes.data(), bytes.size());
        return worker.CreateMappedFile(kind);
    }
};

}  // namespace

TEST(MemoryWorker, CreateStartsZeroedWithNoMapping) {
    TMemoryWorker w;
    std::vector<std::uint8_t> zero(sizeof(TMemConfig), 0), bytes(sizeof(TMemConfig));
    std::memcpy(bytes.data(), &w.Config, bytes.size());
    EXPECT_EQ(bytes, zero);
    EXPECT_EQ(w.MainHandle, 0u);
    EXPECT_EQ(w.MemStream.size(), 0u);
    EXPECT_EQ(w.configSize(), 380u);
    // The printing build's record stops at 376 bytes, just before PasportProbeFileSize, which sits
    // at bytes 376 to 379.
    EXPECT_EQ(TMemoryWorker(TMemoryWorker::Build::Printing).configSize(), 376u);
    // Without a control mapping the record is neither read nor written.
    w.Config.ProtocolSize = 5;
    // With no control mapping, neither call touches the record, so the 5 set just before survives.
    w.ReadConfig();
    w.WriteConfig();
    EXPECT_EQ(w.Config.ProtocolSize, 5);
}

TEST(MemoryWorker, PublishesEachKindUnderItsOwnNameWithExactSizeAndFlag) {
    // A fresh handle keeps names apart from other tests and from leftovers of earlier runs.
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    Publisher p(handle);
    // The control object is exactly one record long.
    EXPECT_EQ(shared(mmf_CONFIG, handle).size(), 380u);

    const auto job = pattern(3749, 3);
    ASSERT_TRUE(p.publish(mmf_PROTOCOL, job));
    ASSERT_TRUE(p.publish(mmf_PRINTER_DATA, pattern(36, 9)));
    // The size is the stream's byte count and the flag becomes 1.
    EXPECT_EQ(p.worker.Config.ProtocolSize, 3749);
    EXPECT_EQ(p.worker.Config.ProtocolReady, 1);
    EXPECT_EQ(p.worker.Config.PrinterDataFileSize, 36);
    EXPECT_EQ(p.worker.Config.PrinterDataReady, 1);
    EXPECT_EQ(shared(mmf_PROTOCOL, handle), job);
    EXPECT_EQ(shared(mmf_PRINTER_DATA, handle), pattern(36, 9));

    // Config changed only locally until it is written.
    std::vector<std::uint8_t> zero(380, 0);
    // The shared record is still all zeros, because publishing wrote nothing to it.
    EXPECT_EQ(shared(mmf_CONFIG, handle), zero);
    p.worker.WriteConfig();
    TMemConfig seen{};
    std::memcpy(&seen, shared(mmf_CONFIG, handle).data(), sizeof seen);
    EXPECT_EQ(seen.ProtocolSize, 3749);
    EXPECT_EQ(seen.ProtocolReady, 1);
    EXPECT_EQ(seen.PrinterDataReady, 1);
}

TEST(MemoryWorker, ReaderTakesTheJobAndItsWriteBackClearsTheFlagsOnly) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    Publisher p(handle);
    // Reading first makes the local record match the shared one before the edits below.
    p.worker.ReadConfig();
    // Offset 376 lies beyond the printing build's 376 bytes, while the flag at 373 lies within
    // them.
    p.worker.Config.PasportProbeFileSize = 0x1A2B3C4D;  // beyond what the printing program knows
    p.worker.Config.PasportProbeReady = 1;              // within it: carried back as it was
    const auto job = pattern(1911, 1);
    ASSERT_TRUE(p.publish(mmf_PRINTER_DATA, pattern(36, 2)));
    ASSERT_TRUE(p.publish(mmf_PROTOCOL, job));
    p.worker.WriteConfig();

    {
        TMemoryWorker r(TMemoryWorker::Build::Printing);
        r.MainHandle = handle;
        ASSERT_TRUE(r.OpenMappedFile(mmf_CONFIG));
        // Only 376 bytes were read, so the field at 376 keeps its zero.
        EXPECT_EQ(r.Config.PasportProbeFileSize, 0);  // never copied in
        ASSERT_TRUE(r.OpenMappedFile(mmf_PRINTER_DATA));
        EXPECT_EQ(r.MemStream.bytes(), pattern(36, 2));
        ASSERT_TRUE(r.OpenMappedFile(mmf_PROTOCOL));
        // The stream is rewound so the reader starts at the first byte.
        EXPECT_EQ(r.MemStream.position(), 0u);
        // Each open replaces the stream; the 36 printer bytes do not precede the job.
        EXPECT_EQ(r.MemStream.bytes(), job);
        EXPECT_EQ(r.Config.PrinterDataReady, 0);
        EXPECT_EQ(r.Config.ProtocolReady, 0);
        // Only 376 bytes go back, so bytes 376 to 379 of the shared record keep 0x1A2B3C4D.
        r.WriteConfig();
    }

    p.worker.ReadConfig();
    EXPECT_EQ(p.worker.Config.PrinterDataReady, 0);
    EXPECT_EQ(p.worker.Config.ProtocolReady, 0);
    // The reader clears flags but leaves sizes as they were.
    EXPECT_EQ(p.worker.Config.ProtocolSize, 1911);
    EXPECT_EQ(p.worker.Config.PasportProbeFileSize, 0x1A2B3C4D);
    EXPECT_EQ(p.worker.Config.PasportProbeReady, 1);
    // The reader only opened: the mappings are still the publisher's.
    EXPECT_EQ(shared(mmf_PROTOCOL, handle), job);
}

TEST(MemoryWorker, OpenReadsWhateverTheFlagSaysAndWithinTheRealSize) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    Publisher p(handle);
    const auto job = pattern(100, 5);
    ASSERT_TRUE(p.publish(mmf_PROTOCOL, job));

    // No control mapping is opened here; the sizes and flags are set by hand to steer each open.
    TMemoryWorker r(TMemoryWorker::Build::Printing);
    r.MainHandle = handle;
    // Flag 0: the data is still copied.
    r.Config.ProtocolSize = 100;
    r.Config.ProtocolReady = 0;
    // The flag does not gate the copy.
    ASSERT_TRUE(r.OpenMappedFile(mmf_PROTOCOL));
    EXPECT_EQ(r.MemStream.bytes(), job);

    // Size 0: nothing copied, still taken.
    r.Config.ProtocolSize = 0;
    r.Config.ProtocolReady = 1;
    // Size 0 still counts as taken: the stream is empty and the flag is cleared.
    EXPECT_TRUE(r.OpenMappedFile(mmf_PROTOCOL));
    EXPECT_EQ(r.MemStream.size(), 0u);
    EXPECT_EQ(r.Config.ProtocolReady, 0);

    // An announced size is untrusted: never beyond the object, never negative.
    for (const std::int32_t announced : {1000000000, 101, -5}) {
        // The copy is the announced size capped at the 100-byte object, or nothing when it is not
        // positive: 1000000000 gives 100, 101 gives 100 and -5 gives 0.
        r.Config.ProtocolSize = announced;
        ASSERT_TRUE(r.OpenMappedFile(mmf_PROTOCOL));
        EXPECT_EQ(r.MemStream.size(), announced > 0 ? 100u : 0u) << announced;
    }

    // No mapping of that name: false, nothing changed.
    r.Config.PrinterDataFileSize = 36;
    r.Config.PrinterDataReady = 1;
    // A missing object returns false and leaves the flag at 1.
    EXPECT_FALSE(r.OpenMappedFile(mmf_PRINTER_DATA));
    EXPECT_EQ(r.Config.PrinterDataReady, 1);
}

TEST(MemoryWorker, ANewJobNeverLandsInAnOldMappingOfTheSameName) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    const std::string name = mmfMappingName(mmf_PROTOCOL, handle);
    // A 16-byte object full of 0xEE already holds the protocol name before any publisher exists.
    makeStaleObject(name, 16, 0xEE);

    Publisher p(handle);
    const auto job = pattern(5643, 4);
    ASSERT_TRUE(p.publish(mmf_PROTOCOL, job));
    // The reader sees exactly the 5643 job bytes, with none of the 16 stale bytes in them.
    EXPECT_EQ(shared(mmf_PROTOCOL, handle), job);

    // A reader still holding the first job keeps it; the second job is a fresh mapping.
    platform::SharedMemory oldView;
    ASSERT_TRUE(oldView.open(name));
    const auto second = pattern(7000, 8);
    ASSERT_TRUE(p.publish(mmf_PROTOCOL, second));
    EXPECT_EQ(p.worker.Config.ProtocolSize, 7000);
    EXPECT_EQ(shared(mmf_PROTOCOL, handle), second);
    // After the 7000-byte second publish, the old view still shows the first job unchanged, so the
    // second job went into another object.
    EXPECT_EQ(std::vector<std::uint8_t>(oldView.data(), oldView.data() + oldView.size()), job);
}

TEST(MemoryWorker, RefusesWhatCannotBePublishedOrTaken) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    Publisher p(handle);
    TMemoryWorker& w = p.worker;

    // mmf_NONE is refused both ways, and closing it must simply do nothing.
    EXPECT_FALSE(w.CreateMappedFile(mmf_NONE));
    EXPECT_FALSE(w.OpenMappedFile(mmf_NONE));
    w.CloseFile(mmf_NONE);

    // An empty stream makes no mapping; size and flag stay as they were.
    w.ClearStream();
    w.Config.PrinterDataFileSize = 36;
    // An empty stream is refused, leaving the size at 36 and the flag at 0.
    EXPECT_FALSE(w.CreateMappedFile(mmf_PRINTER_DATA));
    EXPECT_EQ(w.Config.PrinterDataFileSize, 36);
    EXPECT_EQ(w.Config.PrinterDataReady, 0);

    // The printing program's build has no mmf_PASPORT_PROBE.
    TMemoryWorker r(TMemoryWorker::Build::Printing);
    r.MainHandle = handle;
    r.MemStream.write("x", 1);
    // The kind is refused both ways even with a non-empty stream.
    EXPECT_FALSE(r.CreateMappedFile(mmf_PASPORT_PROBE));
    EXPECT_FALSE(r.OpenMappedFile(mmf_PASPORT_PROBE));

    // A control object shorter than the record is not taken.
    const std::uint32_t other = testsupport::uniqueMainHandle();
    // At 100 bytes, this control object is shorter than the 376 bytes the printing record needs.
    makeStaleObject(mmfMappingName(mmf_CONFIG, other), 100, 0x11);
    TMemoryWorker r2(TMemoryWorker::Build::Printing);
    r2.MainHandle = other;
    EXPECT_FALSE(r2.OpenMappedFile(mmf_CONFIG));
    // A refused control object leaves the local record as it was.
    EXPECT_EQ(r2.Config.MethodFileSize, 0);
    // No worker owns this object, so the test removes it itself.
    platform::SharedMemory::unlink(mmfMappingName(mmf_CONFIG, other));
}

TEST(MemoryWorker, CloseAndDestroyRemoveThePublishersMappings) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    {
        Publisher p(handle);
        ASSERT_TRUE(p.publish(mmf_PROTOCOL, pattern(10, 1)));
        ASSERT_TRUE(p.publish(mmf_PRINTER_DATA, pattern(36, 1)));
        // Closing removes only that kind's object.
        p.worker.CloseFile(mmf_PROTOCOL);
        EXPECT_FALSE(exists(mmf_PROTOCOL, handle));
        EXPECT_TRUE(exists(mmf_PRINTER_DATA, handle));
        EXPECT_TRUE(exists(mmf_CONFIG, handle));
    }
    // Leaving the scope destroys the worker, which removes its remaining objects, the control
    // mapping included.
    EXPECT_FALSE(exists(mmf_PRINTER_DATA, handle));
    EXPECT_FALSE(exists(mmf_CONFIG, handle));
}

TEST(MemoryWorker, ACopyGoesAheadAfterTheWaitTimesOutAndLeavesTheHoldersLock) {
    testsupport::ScopedLockFile lock;
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    TMemoryWorker w;
    w.MainHandle = handle;
    w.setLockName(lock.name());
    ASSERT_TRUE(CreateConfigMapping(w));

    // The holder takes the lock before the worker copies anything.
    testsupport::LockHolder holder(lock.name());
    w.MemStream.write("job", 3);
    // The copy waits for the held lock, times out and publishes all the same.
    EXPECT_TRUE(w.CreateMappedFile(mmf_PROTOCOL));
    EXPECT_EQ(w.Config.ProtocolReady, 1);
    w.WriteConfig();
    TMemConfig seen{};
    std::memcpy(&seen, shared(mmf_CONFIG, handle).data(), sizeof seen);
    EXPECT_EQ(seen.ProtocolSize, 3);
    EXPECT_EQ(shared(mmf_PROTOCOL, handle), (std::vector<std::uint8_t>{'j', 'o', 'b'}));

    // The holder still owns the lock: the worker released nothing of its.
    platform::NamedLock probe;
    // A zero-length try still times out, so the holder keeps the lock after the worker has
    // finished.
    EXPECT_EQ(probe.acquire(lock.name(), 0ms), platform::NamedLock::Wait::TimedOut);
}

TEST(MemoryWorker, ACopyIsSkippedWhenTheLockCannotBeHad) {
    const std::uint32_t handle = testsupport::uniqueMainHandle();
    Publisher p(handle);
    // A lock of that name cannot be had at all, which is not the same as a timeout.
    p.worker.setLockName("no/such/lock");

    p.worker.MemStream.write("job", 3);
    // The copy is skipped entirely: false, with size and flag unchanged.
    EXPECT_FALSE(p.worker.CreateMappedFile(mmf_PROTOCOL));
    EXPECT_EQ(p.worker.Config.ProtocolSize, 0);
    EXPECT_EQ(p.worker.Config.ProtocolReady, 0);

    p.worker.Config.ProtocolSize = 99;
    // Writing is skipped as well, so the shared record stays zero, and reading is skipped too, so
    // the local 99 survives.
    p.worker.WriteConfig();
    EXPECT_EQ(shared(mmf_CONFIG, handle), std::vector<std::uint8_t>(380, 0));
    p.worker.ReadConfig();
    EXPECT_EQ(p.worker.Config.ProtocolSize, 99);

    TMemoryWorker r(TMemoryWorker::Build::Printing);
    r.MainHandle = handle;
    r.setLockName("no/such/lock");
    // A reader that cannot get the same lock cannot open the control record either.
    EXPECT_FALSE(r.OpenMappedFile(mmf_CONFIG));
}
