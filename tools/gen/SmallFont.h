#pragma once
#include "tools/FntWriter.h"

// The default small one-line font: 6 rows, glyphs up to 5 pixels wide, covering
// printable ASCII and the Latin-1 letters of English, French, German, Spanish and Italian.
FntFont makeSmallFont();
