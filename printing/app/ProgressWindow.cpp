#include "printing/app/ProgressWindow.h"

#include <QCoreApplication>
#include <algorithm>

#include "printing/job/PrintingTexts.h"
#include "qtsupport/QtText.h"

namespace printing {

using qtsupport::qs;

ProgressWindow::ProgressWindow(std::string_view what, bool cancellable, Stopwatch& stopwatch)
    : what_(qs(what)), cancellable_(cancellable), stopwatch_(stopwatch) {
    stopwatch_.restart();
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::Page(int page, int count) {
    if (!dialog_) {
        if (stopwatch_.elapsed() < kShowAfter) return true;
        // Made only now: the dialog's own timer would show it on its own schedule.
        dialog_ = std::make_unique<QProgressDialog>();
        dialog_->setObjectName(QStringLiteral("ProgressWindow"));
        dialog_->setWindowTitle(qs(texts::kApplicationTitle));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        if (cancellable_) {
            dialog_->setCancelButtonText(qs(texts::kProgressCancel));
        } else {
            dialog_->setCancelButton(nullptr);
        }
        dialog_->show();
    }
    // While the count is not known the bar only moves.
    dialog_->setRange(0, count > 0 ? count : 0);
    if (count > 0) dialog_->setValue(std::min(page, count));
    dialog_->setLabelText(
        what_ + QStringLiteral(": ") + qs(texts::kProgressPage) + QString::number(page) +
        (count > 0 ? QStringLiteral(" ") + qs(texts::kPreviewPageOf) + QString::number(count) : QString()));
    // The window is drawn and its cancel button heard while the work goes on.
    QCoreApplication::processEvents();
    cancelled_ = cancellable_ && dialog_->wasCanceled();
    return !cancelled_;
}

}  // namespace printing
