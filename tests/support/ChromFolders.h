#pragma once
// A folder of listable chromatograms "0001.chr", "0002.chr", ... for the tests of the
// chromatogram lists and the main window.

#include <string>

namespace testsupport {

// Creates `folder` when missing and writes n finished chromatograms of the current layout
// into it, each with a date, a time and a two-line sample text. Returns the folder.
std::string writeListedChroms(const std::string& folder, int n);

}  // namespace testsupport
