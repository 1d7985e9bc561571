#pragma once
// The default sound set: every SoundId's sample, made by the data builder.
#include "sound/SoundId.h"
#include "tools/gen/SoundSynth.h"

namespace synth {
// The synthesised effect, engine loop or menu cue of id; empty for music and voices.
Buffer soundEffect(int id);
// The music of id (title loop, win, lose, debriefing); empty for the others.
Buffer soundMusic(int id);
// The spoken countdown and places; empty for the others.
Buffer soundVoice(int id);
}  // namespace synth
