#pragma once
// Reads a prepared-report file of any version this program knows. Every count, length and
// value is checked against the format's limits before it is used; a file that is damaged,
// cut short or lies about its contents is refused with the reason, and the report the
// caller holds is left as it was.

#include <cstdint>
#include <span>
#include <string>

#include "printing/engine/PreparedReport.h"

namespace printing {

class PreparedReportReader {
public:
    bool read(std::span<const std::uint8_t> bytes, engine::PreparedReport& out);
    bool readFile(const std::string& path, engine::PreparedReport& out);
    // The body of a file of that version alone (what follows the header); for the fuzzer,
    // which cannot forge the checksum. The version is one read() accepts.
    bool readBody(std::uint32_t version, std::span<const std::uint8_t> body, engine::PreparedReport& out);
    // Russian, for the operator.
    const std::string& errorString() const { return error_; }

private:
    bool fail(std::string reason);

    std::string error_;
};

}  // namespace printing
