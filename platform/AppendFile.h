#pragma once
// Appending a record to a file that other processes may append to at the same time.

#include <string>
#include <string_view>

namespace platform {

// Appends the bytes to the file, creating it when missing. The whole record goes in one
// write on a descriptor opened with O_APPEND, so the kernel places it at the end of the
// file as it is at that moment and records of concurrent writers never overwrite or
// split one another. True when every byte was written.
bool appendToFile(const std::string& path, std::string_view bytes);

}  // namespace platform
