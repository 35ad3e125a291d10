/*
 * Rejects an empty path before touching the disk, hands the bytes to
 * platform::replaceOrCreateDocument, and wraps the platform's error text, with the path quoted,
 * into a failed base::Result. The string overload forwards to the byte overload.
 */
#include "printing/export/ExportFile.h"

#include "platform/SafeFileReplace.h"

namespace printing {

base::Result writeExportFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return base::Result::failure("не задано имя файла");
    std::string error;
    if (!platform::replaceOrCreateDocument(path, bytes.data(), bytes.size(), &error))
        return base::Result::failure("не удалось записать файл \"" + path + "\": " + error);
    return {};
}

base::Result writeExportFile(const std::string& path, std::string_view bytes) {
    return writeExportFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace printing
