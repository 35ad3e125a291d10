/*
 * Wraps one POSIX shared memory object mapped read-write. create makes and sizes a fresh object
 * and marks this side as creator; open maps an existing one at its own size. close unmaps, and
 * only the creator unlinks the name.
 */
#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SharedMemory::~SharedMemory() { close(); }

SharedMemory::SharedMemory(SharedMemory&& o) noexcept
    : data_(o.data_), size_(o.size_), name_(std::move(o.name_)), creator_(o.creator_) {
    // The source is left empty so its destructor neither unmaps nor unlinks what this object now
    // owns.
    o.data_ = nullptr;
    o.size_ = 0;
    o.creator_ = false;
}

SharedMemory& SharedMemory::operator=(SharedMemory&& o) noexcept {
    if (this != &o) {
        close();
        data_ = o.data_;
        size_ = o.size_;
        name_ = std::move(o.name_);
        creator_ = o.creator_;
        o.data_ = nullptr;
        o.size_ = 0;
        o.creator_ = false;
    }
    return *this;
}

std::string SharedMemory::objectName(const std::string& name) { return "/" + name; }

void SharedMemory::unlink(const std::string& name) { ::shm_unlink(objectName(name).c_str()); }

bool SharedMemory::create(const std::string& name, std::size_t size) {
    close();
    // Names holding '/' are refused, since objectName supplies the leading one.
    if (size == 0 || name.empty() || name.find('/') != std::string::npos) return false;
    const std::string obj = objectName(name);
    ::shm_unlink(obj.c_str());  // a stale object would keep its old size
    const int fd = ::shm_open(obj.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // ftruncate gives the new object its size, zero-filled; on any later failure the object this
    // call created is unlinked again.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        ::shm_unlink(obj.c_str());
        return false;
    }
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) {
        ::shm_unlink(obj.c_str());
        return false;
    }
    data_ = p;
    size_ = size;
    name_ = name;
    creator_ = true;
    return true;
}

bool SharedMemory::open(const std::string& name) {
    close();
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const int fd = ::shm_open(objectName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    // The size comes from the object itself; an empty one cannot be mapped and is refused.
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return false;
    data_ = p;
    size_ = size;
    name_ = name;
    creator_ = false;
    return true;
}

void SharedMemory::close() {
    if (data_) {
        ::munmap(data_, size_);
        if (creator_) ::shm_unlink(objectName(name_).c_str());
    }
    data_ = nullptr;
    size_ = 0;
    creator_ = false;
    name_.clear();
}

}  // namespace platform
