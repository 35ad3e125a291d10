#include "printing/app/ErrorBox.h"

#include <QMessageBox>

#include "printing/job/PrintingTexts.h"

namespace printing {

void ErrorBox::ShowLoadError(const std::string& text) {
    const std::string_view caption = texts::kCaptionError;
    QMessageBox::critical(nullptr, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                          QString::fromStdString(text));
}

}  // namespace printing
