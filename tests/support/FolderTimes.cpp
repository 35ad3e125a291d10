/*
 * Moves a path's modification time relative to the file clock's now; the error_code overload turns
 * a failure into an exception carrying the system message.
 */
#include "tests/support/FolderTimes.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

void setModifiedFromNow(const std::string& path, std::chrono::seconds offset) {
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + offset, ec);
    if (ec) throw std::runtime_error("cannot set the modification time of " + path + ": " + ec.message());
}

}  // namespace testsupport
