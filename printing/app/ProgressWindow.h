#pragma once
// The progress window of long work on a report's pages: "page n of m", shown only once the
// work has lasted half a second, so short jobs show none. Its cancel button is offered only
// for work that leaves nothing half done when stopped.

#include <QProgressDialog>
#include <QString>
#include <chrono>
#include <memory>
#include <string_view>

#include "printing/engine/WorkProgress.h"

namespace printing {

// The time since the work began, as the progress window reads it.
class Stopwatch {
public:
    virtual ~Stopwatch() = default;
    // Starts counting from nought.
    virtual void restart() = 0;
    virtual std::chrono::milliseconds elapsed() const = 0;
};

// The steady clock of this machine.
class SteadyStopwatch final : public Stopwatch {
public:
    void restart() override { start_ = std::chrono::steady_clock::now(); }
    std::chrono::milliseconds elapsed() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ProgressWindow final : public engine::WorkProgress {
public:
    // Work shorter than this shows no window.
    static constexpr std::chrono::milliseconds kShowAfter{500};

    // `what`: the work, as the window's text begins ("Подготовка отчета"). The stopwatch
    // starts now and outlives the window.
    ProgressWindow(std::string_view what, bool cancellable, Stopwatch& stopwatch);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    bool Page(int page, int count) override;
    // The person cancelled the work.
    bool cancelled() const { return cancelled_; }

private:
    QString what_;
    bool cancellable_;
    Stopwatch& stopwatch_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

}  // namespace printing
