// The printing program's own program block with an output stage that always fails, as a
// printer that has vanished would make it: started by the printing program's tests as a
// real second process, so that a failed output can be seen through the real exchange.

#include <memory>
#include <string>

#include "printing/app/PrintProgram.h"

namespace {

class FailingOutput final : public printing::ReportOutput {
public:
    bool ApplyPrinterSettings(printing::TVizeroPrintDataModule&) override { return true; }
    bool PrintReports(printing::TVizeroPrintDataModule&) override { return false; }
    std::string errorString() const override { return "Принтер не найден"; }
};

}  // namespace

int main(int argc, char** argv) {
    return printing::runPrintProgram(argc, argv,
                                     [](printing::TExcelModule&) { return std::make_unique<FailingOutput>(); });
}
