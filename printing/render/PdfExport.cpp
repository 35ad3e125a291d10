#include "printing/render/PdfExport.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QPdfWriter>
#include <exception>

#include "printing/export/ExportFile.h"
#include "printing/render/PagePainter.h"

namespace printing::render {

namespace {

constexpr int kPdfResolution = 1200;

// Qt's own PDF of the pages, in memory.
bool paintPdf(const engine::PreparedReport& report, const std::string& creator, QByteArray& out,
              engine::WorkProgress* progress) {
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QString::fromStdString(creator));
    return PaintPages(writer, report, 0, report.pages.size(), std::nullopt, progress);
}

}  // namespace

PdfDocumentInfo PdfExportInfo(std::string author) {
    return {std::move(author), "VentrixGas PDF Export", "VentrixGas", "VentrixGas"};
}

bool PdfExport::Write(const engine::PreparedReport& report, const std::string& path, engine::WorkProgress* progress) {
    error_.clear();
    QByteArray painted;
    if (!paintPdf(report, info_.creator, painted, progress) || painted.isEmpty()) {
        error_ = "не удалось построить страницы PDF";
        return false;
    }

    std::shared_ptr<Buffer> rewritten;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("report", painted.constData(), static_cast<std::size_t>(painted.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(info_.author));
        info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(info_.subject));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(info_.creator));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(info_.producer));

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
        rewritten = writer.getBufferSharedPointer();
    } catch (const std::exception& e) {
        error_ = std::string("не удалось записать PDF: ") + e.what();
        return false;
    }
    const base::Result written =
        WriteExportFile(path, std::span(rewritten->getBuffer(), static_cast<std::size_t>(rewritten->getSize())));
    error_ = written.errorString();
    return written.ok();
}

}  // namespace printing::render
