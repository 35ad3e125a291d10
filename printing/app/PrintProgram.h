#pragma once
// The program block of VentrixPrintDravik, with the output stage it is given.

#include <functional>
#include <memory>

#include "printing/app/PrintJobLoader.h"
#include "printing/export/ExcelModule.h"

namespace printing {

using MakeReportOutput = std::function<std::unique_ptr<ReportOutput>(TExcelModule&)>;

// Runs the program for its command line; returns the exit status (see main.cpp).
int runPrintProgram(int argc, char** argv, const MakeReportOutput& makeOutput);

}  // namespace printing
