// Drawing: connects kit/ui to the drawing layer.
//
// installDrawing() makes kit/ui measure text with Pango (sizeThatFits, table
// heights) and makes images rendered at "screen scale" follow the device
// profile, and lets transitions keep a picture of the contents they start
// from. The program and the drawing tests call it once at start; calling
// it again is harmless.
#pragma once

namespace kit {

void installDrawing();

} // namespace kit
