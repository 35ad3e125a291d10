#pragma once
// Documents (the help file) open with the desktop's own handler for their kind.

#include "measurement/core/common/DocumentOpener.h"

namespace measurement {

class DesktopDocumentOpener : public DocumentOpener {
public:
    bool openDocument(const std::string& path) override;
};

}  // namespace measurement
