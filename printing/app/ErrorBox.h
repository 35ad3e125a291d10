#pragma once
// A job's errors, shown in an error box.

#include "printing/app/PrintJobLoader.h"

namespace printing {

class ErrorBox final : public LoadErrorSink {
public:
    void ShowLoadError(const std::string& text) override;
};

}  // namespace printing
