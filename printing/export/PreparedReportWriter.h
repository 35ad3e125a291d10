#pragma once
// Writes prepared pages as a prepared-report file of the current version. The same report
// always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing {

class PreparedReportWriter {
public:
    // The file's bytes. False when the report holds what the format cannot keep (a count
    // or text beyond its limits, a position that is not a finite number, malformed UTF-8);
    // errorString() says what.
    bool write(const engine::PreparedReport& report, std::vector<std::uint8_t>& out);
    // The file itself, written whole or not at all.
    bool writeFile(const engine::PreparedReport& report, const std::string& path);
    const std::string& errorString() const { return error_; }

private:
    std::string error_;
};

}  // namespace printing
