#pragma once
// The default "game\tuning.cfg": the 122 tuning parts in the 15 part groups of the
// tuning shop. The part names shown in the shop are the language texts 1287 + part.
#include "world/TuningConfig.h"

const TuningConfig& defaultTuningConfig();
