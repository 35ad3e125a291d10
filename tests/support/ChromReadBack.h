#pragma once
// Reading back what a program wrote into a chromatogram file, through the builder's own
// statement of the layout (not the program's reader): the result fields of the header and
// the stored RTF report block, with the block's lines as unrtf shows them.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ChromReadBack {
    bool resultStored = false, resultNegative = false;
    std::string pairedFileName, pairedFileName2;  // UTF-8
    double analysisDate = 0;
    std::string rtf;                 // the stored report block; empty when RtfSize is 0
    std::vector<std::string> lines;  // the block's lines as unrtf --html shows them
};

// Reads the file at `path`; the block is handed to unrtf through a file in `workDir`.
// Throws std::runtime_error when the file is no readable chromatogram of the builder's layout.
ChromReadBack readChromBack(const std::string& path, const std::string& workDir);

}  // namespace testsupport
