#pragma once
// Applying and saving a window's placement slot (rules in core/FormPlacement.h).

#include "measurement/core/files/StateImage.h"

class QWidget;

namespace measurement {

void RestoreFormPlacement(QWidget& form, const StateImage& state, int slot, bool restoreSize);
void SaveFormPlacement(const QWidget& form, StateImage& state, int slot);

}  // namespace measurement
