#pragma once
// The CUPS scheduler as the print tests see it: the cups-pdf queue, the jobs on it with the
// options they reached the queue with, the document a job holds, and the PDF the queue
// wrote for it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A queue printing through the cups-pdf backend ("VentrixPDF" when there is one); none
// when no scheduler answers or it has no such queue.
std::optional<std::string> cupsPdfQueue();

struct CupsJob {
    int id = 0;
    std::string name;
    bool completed = false;  // the backend is done with it
    int copies = 0;
    bool landscape = false;  // asked for landscape ("landscape", or orientation-requested 4)
};

// The jobs of the queue with an id above `after` (every state), oldest first.
std::vector<CupsJob> cupsJobsAfter(const std::string& queue, int after);
// The highest job id the queue has seen; 0 when none.
int lastCupsJobId(const std::string& queue);
// The document the job holds, as the program sent it, written to `path`.
bool fetchCupsDocument(int jobId, const std::string& path);

// Waits until `done` says yes, at most as long as a busy queue may take; false when it never did.
bool waitForQueue(const std::function<bool()>& done);
// Waits (boundedly: a busy queue takes a while) for the job of the queue above `after` whose
// document's text holds `marker`; its document is left at `documentPath` and its text in
// `text`. None when no such job came.
std::optional<CupsJob> waitForCupsJobWith(const std::string& queue, int after, const std::string& marker,
                                          const std::string& documentPath, std::string& text);
// Waits, as boundedly, until the backend is done with the job; false when it never was.
bool waitUntilCupsJobCompleted(const std::string& queue, CupsJob& job);

// The folder cups-pdf writes this user's PDFs into, as /etc/cups/cups-pdf.conf says.
std::string cupsPdfOutputFolder();
// The PDF cups-pdf wrote for the job in that folder (its name carries "job_<id>"); empty
// when there is none (yet).
std::string cupsPdfOutputOf(int jobId);
// Waits, as boundedly, until the backend is done with the job and its PDF is there; the
// PDF's path, empty when it never came. cups-pdf writes into the user's home: a test
// removes the PDF of each job it printed.
std::string waitForCupsPdfOutput(const std::string& queue, CupsJob& job);

}  // namespace testsupport
