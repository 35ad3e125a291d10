#pragma once
// The CUPS scheduler as the print tests see it: the cups-pdf queue, the jobs on it with the
// options they reached the queue with, the document a job holds, and the PDF the queue
// wrote for it.

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A queue printing through the cups-pdf backend ("VentrixPDF" when there is one); none
// when no scheduler answers or it has no such queue.
std::optional<std::string> CupsPdfQueue();

struct CupsJob {
    int id = 0;
    std::string name;
    bool completed = false;  // the backend is done with it
    int copies = 0;
    bool landscape = false;  // asked for landscape ("landscape", or orientation-requested 4)
};

// The jobs of the queue with an id above `after` (every state), oldest first.
std::vector<CupsJob> CupsJobsAfter(const std::string& queue, int after);
// The highest job id the queue has seen; 0 when none.
int LastCupsJobId(const std::string& queue);
// The document the job holds, as the program sent it, written to `path`.
bool FetchCupsDocument(int jobId, const std::string& path);

// The folder cups-pdf writes this user's PDFs into, as /etc/cups/cups-pdf.conf says.
std::string CupsPdfOutputFolder();
// The PDF cups-pdf wrote for the job in that folder (its name carries "job_<id>"); empty
// when there is none (yet).
std::string CupsPdfOutputOf(int jobId);

}  // namespace testsupport
