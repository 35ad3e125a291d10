#pragma once
// Preparing a report: the layout's bands printed in order into pages, every expression
// resolved and every text broken into lines. Two passes: the first counts the pages, so
// that TOTALPAGES is known in the second. The Date and Time of the report are taken once,
// when preparing starts.

#include <string>

#include "base/Clock.h"
#include "printing/engine/Layout.h"
#include "printing/engine/PreparedReport.h"
#include "printing/engine/ReportDataSource.h"
#include "printing/engine/TextMeasurer.h"
#include "printing/engine/WorkProgress.h"

namespace printing::engine {

class ReportEngine {
public:
    // A report of more pages than this is taken for a broken layout.
    static constexpr int kMaxPages = 5000;

    ReportEngine(TextMeasurer& measurer, const base::Clock& clock) : measurer_(measurer), clock_(clock) {}

    // False for a layout that cannot be prepared (a variable or data set the data source
    // does not know, brackets around something that is no name, too many pages):
    // errorString() says what, and `out` is left as it was. The layout itself is not
    // changed: the handlers work on a copy that lives through both passes.
    bool prepare(const ReportLayout& layout, ReportDataSource& data, PreparedReport& out);
    const std::string& errorString() const { return error_; }
    // Told of every page begun, in every pass; a cancel stops the preparing as a failure.
    void setProgress(WorkProgress* progress) { progress_ = progress; }

private:
    TextMeasurer& measurer_;
    const base::Clock& clock_;
    std::string error_;
    WorkProgress* progress_ = nullptr;
};

}  // namespace printing::engine
