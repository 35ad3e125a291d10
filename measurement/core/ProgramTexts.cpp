#include "measurement/core/ProgramTexts.h"
