#pragma once
// The default "game\game.cfg" and "game\ia.cfg" of the data set: the car catalogue
// (the base names of the files under "cars\"), the reward table of the race events,
// the wanted, prize and career thresholds, and the ten computer-driver records.
#include "tools/ConfigWriter.h"

const GameConfigSource& defaultGameConfig();
const AiConfigSource& defaultAiConfig();
