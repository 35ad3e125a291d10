#pragma once
// Small helpers of the end-to-end runs: where the program was built, and the fields of a
// journal line (tab-separated: date, time, instrument, event code, text).

#include <cstdlib>
#include <string>
#include <vector>

#include "base/TextUtil.h"

namespace e2e {

inline std::string binFolder() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return bin ? bin : ".";
}

inline std::string journalField(const std::string& line, std::size_t index) {
    const std::vector<std::string> fields = base::split(line, '\t');
    return fields.size() > index ? fields[index] : std::string();
}
inline std::string eventCode(const std::string& line) { return journalField(line, 3); }
inline std::string eventText(const std::string& line) { return journalField(line, 4); }

}  // namespace e2e
