#include "measurement/core/common/ProgramTexts.h"
