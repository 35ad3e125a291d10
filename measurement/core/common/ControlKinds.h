#pragma once
// The control kinds of the exchange, as the measurement program's rules use them: the main
// window's pages, the calculations, their lists, result lists and report streams.

#include "exchange/ControlKind.h"

namespace measurement {

using exchange::CalculationKind;
using exchange::ControlKind;
using exchange::hasCalculation;
using exchange::kCalculationKinds;

}  // namespace measurement
