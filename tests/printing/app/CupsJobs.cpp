/*
 * Drives the local CUPS scheduler through the CUPS client library, for the print tests. It finds
 * the cups-pdf queue, lists a queue's jobs with the copies and orientation from their IPP
 * attributes, fetches a job's document and finds the PDF cups-pdf wrote. The waiting functions
 * poll through waitForQueue, which reruns a predicate every 50 ms for at most 180 s.
 * waitForCupsJobWith reads each newer job's document until one holds the marker.
 * waitForCupsPdfOutput first waits for the job to complete, then for its file. Callers take
 * lastCupsJobId before printing and pass it as `after`, so only newer jobs count.
 */
#include "tests/printing/app/CupsJobs.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/support/PdfReadBack.h"

namespace testsupport {

namespace {

// Lets Ipp own each scheduler response, so ippDelete runs on every return path; a null response is
// never passed to it.
struct IppDelete {
    void operator()(ipp_t* p) const { ippDelete(p); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

std::string jobUri(int id) { return "ipp://localhost/jobs/" + std::to_string(id); }

// Asks for every attribute of one job; the result is null when the request fails, and
// cupsJobsAfter then leaves copies and landscape at their defaults.
Ipp jobAttributes(int id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri(id).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    return Ipp(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

// Replaces each ${HOME} and ${USER} with the user's home folder and name, or with nothing when
// user is null. The search resumes after the inserted value, so a value containing the placeholder
// is not expanded again: "/home/${USER}" with user "ann" becomes "/home/ann".
std::string userValue(const std::string& text, const passwd* user) {
    std::string out = text;
    const std::pair<std::string, std::string> vars[] = {{"${HOME}", user ? user->pw_dir : ""},
                                                        {"${USER}", user ? user->pw_name : ""}};
    for (const auto& [name, value] : vars)
        for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + value.size()))
            out.replace(at, name.size(), value);
    return out;
}

}  // namespace

std::optional<std::string> cupsPdfQueue() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::optional<std::string> found;
    for (int i = 0; i < count; ++i) {
        const char* uri = cupsGetOption("device-uri", dests[i].num_options, dests[i].options);
        // Only device URIs beginning with "cups-pdf:" qualify; the first one is kept unless a
        // later one is named VentrixPDF.
        if (!uri || std::string(uri).rfind("cups-pdf:", 0) != 0) continue;
        if (!found || std::string(dests[i].name) == "VentrixPDF") found = dests[i].name;
    }
    cupsFreeDests(count, dests);
    return found;
}

std::vector<CupsJob> cupsJobsAfter(const std::string& queue, int after) {
    cups_job_t* jobs = nullptr;
    // With myjobs 0 the list holds every user's jobs, and CUPS_WHICHJOBS_ALL includes completed
    // ones, so a finished job can still be matched.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<CupsJob> out;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id <= after) continue;
        CupsJob job;
        job.id = jobs[i].id;
        job.name = jobs[i].title ? jobs[i].title : "";
        job.completed = jobs[i].state == IPP_JSTATE_COMPLETED;
        if (const Ipp attributes = jobAttributes(job.id)) {
            if (ipp_attribute_t* a = ippFindAttribute(attributes.get(), "copies", IPP_TAG_INTEGER))
                job.copies = ippGetInteger(a, 0);
            if (ipp_attribute_t* a = ippFindAttribute(attributes.get(), "landscape", IPP_TAG_BOOLEAN))
                job.landscape = ippGetBoolean(a, 0) != 0;
            // Either attribute can mark landscape; the OR keeps a true set by "landscape" even
            // when orientation-requested says otherwise.
            if (ipp_attribute_t* a = ippFindAttribute(attributes.get(), "orientation-requested", IPP_TAG_ENUM))
                job.landscape = job.landscape || ippGetInteger(a, 0) == IPP_ORIENT_LANDSCAPE;
        }
        out.push_back(job);
    }
    cupsFreeJobs(count, jobs);
    // Sorting by id makes the last element the newest, which lastCupsJobId relies on.
    std::sort(out.begin(), out.end(), [](const CupsJob& a, const CupsJob& b) { return a.id < b.id; });
    return out;
}

int lastCupsJobId(const std::string& queue) {
    const std::vector<CupsJob> jobs = cupsJobsAfter(queue, 0);
    return jobs.empty() ? 0 : jobs.back().id;
}

bool fetchCupsDocument(int jobId, const std::string& path) {
    // The document streams into the truncated file; a failed request may leave part of it behind,
    // so only the returned flag tells success.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DOCUMENT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri(jobId).c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const Ipp response(cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, fd));
    ::close(fd);
    return response && cupsLastError() == IPP_STATUS_OK;
}

bool waitForQueue(const std::function<bool()>& done) {
    // A busy queue takes a while; this only bounds a wait that ends as soon as it is over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::optional<CupsJob> waitForCupsJobWith(const std::string& queue, int after, const std::string& marker,
                                          const std::string& documentPath, std::string& text) {
    std::optional<CupsJob> found;
    // Each poll fetches every job above `after` again and overwrites documentPath and text; after
    // a timeout they hold the last job read, not a match.
    waitForQueue([&] {
        for (const CupsJob& job : cupsJobsAfter(queue, after)) {
            if (!fetchCupsDocument(job.id, documentPath)) continue;
            text = pdfText(documentPath);
            if (text.find(marker) == std::string::npos) continue;
            found = job;
            return true;
        }
        return false;
    });
    return found;
}

bool waitUntilCupsJobCompleted(const std::string& queue, CupsJob& job) {
    return waitForQueue([&] {
        // job.id - 1 as the lower bound makes the list start at this job; job keeps its old values
        // if the scheduler no longer lists it.
        for (const CupsJob& j : cupsJobsAfter(queue, job.id - 1))
            if (j.id == job.id) job = j;
        return job.completed;
    });
}

std::string cupsPdfOutputFolder() {
    // cups-pdf's own default, unless its configuration names another folder.
    std::string folder = "/var/spool/cups-pdf/${USER}";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);) {
        // Only lines beginning "Out" plus a space or tab count; a later such line overrides an
        // earlier one. "Out  /srv/pdf\r" gives "/srv/pdf".
        if (line.rfind("Out", 0) != 0 || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) continue;
        const std::size_t start = line.find_first_not_of(" \t", 3);
        const std::size_t end = line.find_last_not_of(" \t\r");
        if (start != std::string::npos) folder = line.substr(start, end - start + 1);
    }
    return userValue(folder, ::getpwuid(::geteuid()));
}

std::string cupsPdfOutputOf(int jobId) {
    const std::string label = "job_" + std::to_string(jobId);
    std::error_code ec;
    // With an error_code, a missing or unreadable folder gives no entries instead of throwing, so
    // the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(cupsPdfOutputFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.find(label);
        // "job_12" is not "job_123".
        if (at != std::string::npos &&
            (at + label.size() == name.size() || !std::isdigit(static_cast<unsigned char>(name[at + label.size()]))))
            return entry.path().string();
    }
    return {};
}

std::string waitForCupsPdfOutput(const std::string& queue, CupsJob& job) {
    std::string output;
    if (!waitUntilCupsJobCompleted(queue, job)) return {};
    // The assignment inside the predicate keeps the found path; it stays empty when the wait times
    // out.
    waitForQueue([&] { return !(output = cupsPdfOutputOf(job.id)).empty(); });
    return output;
}

}  // namespace testsupport
