#pragma once
// The chromatograms of a calculation started from the main window: the remembered selections
// of the mode's lists, each position a line of its list's last scan, read from the folder
// the list was filled from under the line's file name.

#include "measurement/core/calc/CalcSources.h"
#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/runs/CalcLoader.h"
#include "measurement/core/runs/MethodCalibration.h"

namespace measurement {

// Measurement: CalcSelected of the measurement list; calibration: Grad1Selected, then
// Grad2Selected, then Grad3Selected (mixtureCounts the counts taken of each); accuracy:
// AccuracySelected. A remembered position that is not a line of the last scan (beyond the
// listed count, or negative) names no chromatogram and is left out, so the run finds fewer
// chromatograms than it needs instead of reading another file.
CalcSources manualCalcSources(const StateImage& state, ChromFolderLists& lists, CalculationKind mode);

// The calibration of methods from the main window: the calibration sources as above, and
// the file name of the first remembered chromatogram of each mixture list (empty when that
// position is not a line of the last scan).
CalibrationSources manualCalibrationSources(const StateImage& state, ChromFolderLists& lists);

}  // namespace measurement
