#include "exchange/MemoryWorker.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/DirectoryList.h"
#include "platform/ProcessStart.h"

namespace exchange {

TMemoryWorker::TMemoryWorker(Build build) : build_(build) { std::memset(&Config, 0, sizeof Config); }

TMemoryWorker::~TMemoryWorker() {
    MemStream.clear();
    for (int k = 0; k < kMMFFileTypeCount; ++k)
        CloseFile(static_cast<TMMFFileType>(k));
}

std::size_t TMemoryWorker::configSize() const {
    return build_ == Build::Printing ? kReaderMemConfigSize : kMemConfigSize;
}

bool TMemoryWorker::knowsKind(TMMFFileType kind) const {
    const int last = build_ == Build::Printing ? mmf_PRINTER_DATA : mmf_PASPORT_PROBE;
    return static_cast<int>(kind) <= last;
}

void TMemoryWorker::ClearStream() { MemStream.clear(); }

platform::SharedMemory* TMemoryWorker::GetCommonHandle(TMMFFileType kind) {
    if (kind == mmf_NONE || !knowsKind(kind)) return nullptr;
    return &handles_[kind];
}

void TMemoryWorker::GetCommonFileName(TMMFFileType kind) {
    if (kind == mmf_NONE || !knowsKind(kind)) return;
    CommonFileName = mmfMappingName(kind, MainHandle);
}

void TMemoryWorker::SetFileReady(TMMFFileType kind, bool value) {
    if (!knowsKind(kind)) return;
    if (std::uint8_t* flag = memConfigReadyField(Config, kind)) *flag = value ? 1 : 0;
}

std::int32_t TMemoryWorker::GetOpenStreamSize(TMMFFileType kind) const {
    if (kind == mmf_CONFIG) return static_cast<std::int32_t>(configSize());
    if (!knowsKind(kind)) return 0;
    const std::int32_t* size = memConfigSizeField(Config, kind);
    return size ? *size : 0;
}

void TMemoryWorker::SetCreateStreamSize(TMMFFileType kind) {
    if (!knowsKind(kind)) return;
    if (std::int32_t* size = memConfigSizeField(Config, kind))
        *size = static_cast<std::int32_t>(static_cast<std::uint32_t>(MemStream.size() & 0xFFFFFFFFu));
}

bool TMemoryWorker::LockMap() {
    // A wait that timed out goes ahead without owning the lock: the holder is stalled inside
    // one copy, and refusing would lose the job. Only a lock that cannot be had at all skips.
    return MutexHandle.acquire(lockName_, kLockWait) != platform::NamedLock::Wait::Failed;
}

void TMemoryWorker::UnlockMap() { MutexHandle.release(); }

void TMemoryWorker::CloseFile(TMMFFileType kind) {
    if (platform::SharedMemory* h = GetCommonHandle(kind)) h->close();
}

bool TMemoryWorker::CreateMappedFile(TMMFFileType kind) {
    platform::SharedMemory* handle = GetCommonHandle(kind);
    if (!handle) return false;
    CloseFile(kind);
    GetCommonFileName(kind);

    const bool isConfig = kind == mmf_CONFIG;
    const std::size_t size = isConfig ? configSize() : MemStream.size();
    // The size travels as int32 in the control record: a larger block could not be announced.
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    // create() removes a stale object of the same name first, so the job never lands in an
    // old mapping of another size.
    if (!handle->create(CommonFileName, size)) return false;

    bool published = false;
    if (LockMap()) {
        if (isConfig) {
            std::memcpy(handle->data(), &Config, size);
        } else {
            std::memcpy(handle->data(), MemStream.data(), size);
            SetCreateStreamSize(kind);
            SetFileReady(kind, true);
        }
        published = true;
    }
    UnlockMap();
    return published;
}

bool TMemoryWorker::OpenMappedFile(TMMFFileType kind) {
    platform::SharedMemory* handle = GetCommonHandle(kind);
    if (!handle) return false;
    CloseFile(kind);
    GetCommonFileName(kind);
    if (!handle->open(CommonFileName)) return false;

    // The announced size comes from the other program: never beyond the real object.
    const std::int32_t announced = GetOpenStreamSize(kind);
    const std::size_t wanted = announced > 0 ? static_cast<std::size_t>(announced) : 0;
    const std::size_t n = std::min(wanted, handle->size());
    MemStream.setSize(n);
    MemStream.setPosition(0);

    const bool isConfig = kind == mmf_CONFIG;
    // A control record shorter than ours is not one: taking half of it would mix two jobs.
    if (isConfig && handle->size() < configSize()) return false;

    bool taken = false;
    if (LockMap()) {
        if (isConfig) {
            std::memcpy(&Config, handle->data(), configSize());
        } else {
            if (n) std::memcpy(MemStream.data(), handle->data(), n);
            SetFileReady(kind, false);
        }
        taken = true;
    }
    UnlockMap();
    return taken;
}

void TMemoryWorker::WriteConfig() {
    platform::SharedMemory& handle = handles_[mmf_CONFIG];
    if (!handle.isOpen() || handle.size() < configSize()) return;
    if (LockMap()) std::memcpy(handle.data(), &Config, configSize());
    UnlockMap();
}

void TMemoryWorker::ReadConfig() {
    platform::SharedMemory& handle = handles_[mmf_CONFIG];
    if (!handle.isOpen() || handle.size() < configSize()) return;
    if (LockMap()) std::memcpy(&Config, handle.data(), configSize());
    UnlockMap();
}

bool CreateConfigMapping(TMemoryWorker& worker) { return worker.CreateMappedFile(mmf_CONFIG); }

namespace {

// The process number a mapping name ends with after `base`: decimal digits without a
// leading zero, below the largest process number; 0 when the name is not of that form.
long processNumberAfter(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) return 0;
    const std::string_view digits = name.substr(base.size());
    if (digits.size() > 7 || digits.front() == '0') return 0;
    long n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n < platform::kMaxProcessId ? n : 0;
}

}  // namespace

std::vector<std::string> removeOrphanedMappings() {
    std::vector<std::string_view> bases;
    for (int k = 0; k < kMMFFileTypeCount; ++k) {
        const std::string_view base = mmfBaseName(static_cast<TMMFFileType>(k));
        if (!base.empty() && std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
    }
    const long self = static_cast<long>(::getpid());
    std::vector<std::string> removed;
    for (const std::string& name : platform::listFolderNames("/dev/shm")) {
        // One base may begin another ("VentrixGradBitmapFile2"): the name is an orphan only
        // when every reading of it names a process that is gone.
        bool anyReading = false, orphan = true;
        for (const std::string_view base : bases) {
            const long pid = processNumberAfter(name, base);
            if (pid == 0) continue;
            anyReading = true;
            if (pid == self || platform::processExists(pid)) orphan = false;
        }
        if (anyReading && orphan) {
            platform::SharedMemory::unlink(name);
            removed.push_back(name);
        }
    }
    return removed;
}

}  // namespace exchange
