#pragma once
// Opening a document (the help file) with the desktop's own handler for its kind. The
// windows pass it to the desktop; tests record what was asked.

#include <string>

namespace measurement {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Hands the file to the desktop's handler and does not wait; false when the desktop
    // refused it.
    virtual bool openDocument(const std::string& path) = 0;
};

}  // namespace measurement
