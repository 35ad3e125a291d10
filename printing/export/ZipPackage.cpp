/*
 * Builds a zip archive entirely in memory with libzip. An empty growable buffer source is opened
 * as a truncated archive, and each entry is added from its bytes with its compression method and
 * the one given time. Closing the archive writes it into the buffer, which is kept alive past the
 * archive to be read back into `out`. Any failure discards the archive and leaves `out` untouched.
 */
#include "printing/export/ZipPackage.h"

#include <zip.h>

#include <memory>

namespace printing {

namespace {

base::Result failure(const std::string& what, zip_error_t* error) {
    return base::Result::failure("не удалось построить архив: " + what + ": " + zip_error_strerror(error));
}

}  // namespace

base::Result buildZipArchive(const std::vector<ZipEntry>& entries, std::time_t modified,
                             std::vector<std::uint8_t>& out) {
    // The error is finished by the guard on every return, including the failures that fill it from
    // the archive.
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_error_t, decltype(&zip_error_fini)> errorGuard(&error, zip_error_fini);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return failure("память", &error);
    // The archive writes into the buffer on closing; the buffer outlives it.
    zip_source_keep(buffer);
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> bufferGuard(buffer, zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);  // the failed open took no reference of its own
        return failure("открытие", &error);
    }
    for (const ZipEntry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        // An index of -1 stands for a source that could not be made, so both failures take one
        // path.
        const zip_int64_t index = data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and is freed here.
            if (data) zip_source_free(data);
            // The archive's own error is copied into `error` so that the message names it.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            return failure(entry.name, &error);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(archive, i, modified, 0) != 0) {
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            return failure(entry.name, &error);
        }
    }
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        return failure("запись", &error);
    }
    zip_stat_t st;
    // The size is known only after closing, and the buffer must be opened again to be read.
    if (zip_source_stat(buffer, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 || zip_source_open(buffer) != 0)
        return failure("чтение", zip_source_error(buffer));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    // A short read counts as a failure, so `out` never gets part of an archive.
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) return failure("чтение", zip_source_error(buffer));
    out = std::move(bytes);
    return {};
}

}  // namespace printing
