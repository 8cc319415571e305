// BackdropBlur: blurs what is already drawn beneath a rectangle of an image
// target, as the dark blur view shows its backdrop.
//
// Only the part inside the target's clip is written (a host drawing one
// view's part of the window again leaves the rest as it was); the pixels
// the blur reads reach past the clip by its spread. From the first frame
// on, the last few results are kept with what they were made from, so a
// backdrop that has not changed since the last frame is copied rather than
// blurred again; one of the whole view serves a drawing clipped to a part
// of it whose backdrop inside the clip is the same. Any thread; the kept
// results are shared behind a lock.
#pragma once

#include "kit/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace kit {

// `rect` in user space; `radius` in user units (scaled with the target).
void blurBackdrop(cairo_t*, const Rect& rect, double radius);

} // namespace kit
