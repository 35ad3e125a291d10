#pragma once
// What the settings dialog shows: one value per control, plus the full paths behind the
// file edits (the edits show only file names). The dialog edits these; the records change
// only when OK stores them.

#include <cstdint>
#include <string>

#include "measurement/core/common/ControlKinds.h"

namespace measurement {

// The dialog's pages, in tree-node order.
enum class SettingsPage { General = 0, Calc = 1, Grad = 2, Accuracy = 3 };

struct SettingsValues {
    // General page.
    bool generalBook = false;
    bool sound = false;
    std::string journalKeepText;  // Edit_JournalKeep
    bool simplePrint = false;
    bool begProt = false;
    bool endProt = false;
    std::string fileBegText;  // Edit_FileBeg
    std::string fileEndText;  // Edit_FileEnd
    std::string titleRtfPath;
    std::string endRtfPath;

    // Measurement control page.
    bool beginDataCalc = false;
    int numDigitCalc = 4;
    bool calcMvi = false;
    bool calcMviEnabled = true;
    int numChrom = 0;  // combo item 0..2
    std::string commentCalc;

    // Calibration control page.
    int numDigitGrad = 4;
    bool gradMvi = false;
    std::string met1Text;  // Edit_Met1
    std::string met2Text;  // Edit_Met2
    std::string method1Path;
    std::string method2Path;
    std::string commentGrad;

    // Accuracy control page.
    bool beginDataAccuracy = false;
    int numDigitAccuracy = 4;
    std::string commentAccuracy;
};

}  // namespace measurement
