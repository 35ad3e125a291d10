/*
 * Opens a local file path with the desktop's default handler by turning it into a file URL.
 */
#include "measurement/ui/DesktopDocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "qtsupport/QtText.h"

namespace measurement {

bool DesktopDocumentOpener::openDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qtsupport::qs(path)));
}

}  // namespace measurement
