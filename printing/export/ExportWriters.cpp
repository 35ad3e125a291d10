/*
 * Keeps one writer per export format in an array indexed by the format's number. A writer whose
 * write function is empty marks a free slot, both for add and for find.
 */
#include "printing/export/ExportWriters.h"

#include <stdexcept>

namespace printing {

void ExportWriters::add(exchange::ExportFormat format, ExportWriter writer) {
    ExportWriter& slot = writers_[exchange::exportFormatNumber(format)];
    if (slot.write) throw std::logic_error("a second writer for one export format");
    slot = std::move(writer);
}

const ExportWriter* ExportWriters::find(std::uint8_t number) const {
    if (!exchange::exportFormatOf(number)) return nullptr;
    const ExportWriter& writer = writers_[number];
    return writer.write ? &writer : nullptr;
}

}  // namespace printing
