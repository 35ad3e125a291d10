#include "printing/app/ErrorBox.h"

#include <QMessageBox>

#include "printing/job/PrintingTexts.h"
#include "qtsupport/QtText.h"

namespace printing {

using qtsupport::qs;

void ErrorBox::ShowLoadError(const std::string& text) {
    const std::string_view caption = texts::kCaptionError;
    QMessageBox::critical(nullptr, qs(caption), qs(text));
}

}  // namespace printing
