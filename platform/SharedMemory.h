#pragma once
// Named shared memory: a POSIX shared memory object "/" + name, mapped read-write.
// The creating side unlinks a stale object of the same name first, creates it with
// mode 0600 and exactly the size it needs, and unlinks it when it closes. The opening
// side never creates and knows the object's real size.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;

    // Creates the named object of the given size (zero-filled) and maps it.
    bool create(const std::string& name, std::size_t size);
    // Opens an existing named object and maps it whole; never creates.
    bool open(const std::string& name);
    // Unmaps; the creator also unlinks the name.
    void close();

    bool isOpen() const { return data_ != nullptr; }
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(data_); }
    std::size_t size() const { return size_; }
    const std::string& name() const { return name_; }
    bool isCreator() const { return creator_; }

    // The POSIX object name of a mapping name: "/" + name.
    static std::string objectName(const std::string& name);
    // Removes a named object, as its creator does when it closes.
    static void unlink(const std::string& name);

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::string name_;
    bool creator_ = false;
};

}  // namespace platform
