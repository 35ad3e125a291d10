#pragma once
// The exchange worker: moves blocks of bytes between the measurement program and the
// printing program through named shared memory, one mapping per kind. Every copy into or
// out of a mapping runs under the named lock, waited for at most 1000 ms.
//
// Publisher: set MainHandle; CreateMappedFile(mmf_CONFIG) once; per job ReadConfig, then per
// kind ClearStream, fill MemStream, CreateMappedFile(kind); then WriteConfig.
// Reader: set MainHandle; OpenMappedFile(mmf_CONFIG); per kind OpenMappedFile(kind) and read
// MemStream from position 0; WriteConfig.
//
// No operation reports anything itself: failures are false results or skipped copies.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/MMFFileType.h"
#include "exchange/MemConfig.h"
#include "exchange/MemoryStream.h"
#include "platform/NamedLock.h"
#include "platform/SharedMemory.h"

namespace exchange {

class TMemoryWorker {
public:
    // Which program the worker serves. The printing program knows the kinds only up to
    // mmf_PRINTER_DATA and the first 376 bytes of the control record.
    enum class Build { Measurement, Printing };

    static constexpr std::chrono::milliseconds kLockWait{1000};

    // Create: Config zeroed, MemStream empty, no mapping open, MainHandle 0.
    explicit TMemoryWorker(Build build = Build::Measurement);
    // Destroy: frees the stream and closes every mapping.
    ~TMemoryWorker();
    TMemoryWorker(const TMemoryWorker&) = delete;
    TMemoryWorker& operator=(const TMemoryWorker&) = delete;

    void ClearStream();
    // Creates the kind's mapping and copies MemStream (Config for mmf_CONFIG) into it under
    // the lock; records its size and ready flag in Config. True when the data was published.
    bool CreateMappedFile(TMMFFileType kind);
    // Opens the kind's mapping and copies it into MemStream (into Config for mmf_CONFIG) under
    // the lock; clears the kind's ready flag in Config. True when the data was taken.
    bool OpenMappedFile(TMMFFileType kind);
    void CloseFile(TMMFFileType kind);
    // Config into the open mmf_CONFIG mapping, and back; nothing when it is not open.
    void WriteConfig();
    void ReadConfig();

    Build build() const { return build_; }
    // Bytes of the control record this build copies: 380, or 376 for the printing program.
    std::size_t configSize() const;
    // True when this build knows the kind (mmf_NONE included).
    bool knowsKind(TMMFFileType kind) const;

    // Tests take a lock of their own, so that a test holding it never stalls another.
    void setLockName(std::string name) { lockName_ = std::move(name); }

    MemoryStream MemStream;
    TMemConfig Config{};
    std::uint32_t MainHandle = 0;

private:
    bool LockMap();
    void UnlockMap();
    platform::SharedMemory* GetCommonHandle(TMMFFileType kind);
    void GetCommonFileName(TMMFFileType kind);
    void SetFileReady(TMMFFileType kind, bool value);
    std::int32_t GetOpenStreamSize(TMMFFileType kind) const;
    void SetCreateStreamSize(TMMFFileType kind);

    Build build_;
    std::string CommonFileName;
    std::array<platform::SharedMemory, kMMFFileTypeCount> handles_;
    platform::NamedLock MutexHandle;
    std::string lockName_{ZorvPrintLockMutexName};
};

// Publishes the zeroed control record at start-up; its mapping stays open for the whole run.
bool CreateConfigMapping(TMemoryWorker& worker);

// Removes the exchange mappings a killed measurement program left behind: those whose name
// is a kind's base name followed by the process number of a process that no longer exists.
// Mappings of a running process, names without a number, and every other object (the
// station's block, the lock) are left alone. Called at start-up, before the program's own
// mappings exist. The names removed.
std::vector<std::string> removeOrphanedMappings();

}  // namespace exchange
