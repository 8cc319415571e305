// BackdropBlur: blurs what is already drawn beneath a rectangle of an image
// target, as the dark blur view shows its backdrop.
//
// Only the part inside the target's clip is written (a host drawing one
// view's part of the window again leaves the rest as it was); the pixels
// the blur reads reach past the clip by its spread. From the first frame
// on, the last few results are kept with what they were made from, so a
// backdrop that has not changed since the last frame is copied rather than
// blurred again. Inside a frame of the window (WholeBlurs) each blur view
// also keeps what it wrote, so a frame drawn in part whose changes it does
// not read writes that, instead of reading around the clip the last
// frame's pixels. Any thread; the kept results are shared behind a lock.
#pragma once

#include "kit/ui/Geometry.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

class View;

// `rect` in user space; `radius` in user units (scaled with the target).
// With `owner` (the blur view), inside a WholeBlurs scope: what it writes
// is kept (unless what is kept holds more of it), and when it is among the
// scope's steady ones the kept pixels are written instead of blurring what
// lies around the clip.
void blurBackdrop(cairo_t*, const Rect& rect, double radius, const View* owner = nullptr);

// A frame of the window drawn on this thread while it lives (main thread):
// blur views keep what they write, one result per view. A frame drawn in
// parts names the `steady` ones, whose backdrop it knows has not changed
// since they were last blurred whole: drawn in part, those write their
// kept result, since around the clip lie the last frame's pixels, not
// their backdrop. missed(): a steady one had no kept result that holds
// what it writes (the frame is then to be drawn whole).
class WholeBlurs {
public:
    explicit WholeBlurs(std::vector<const View*> steady = {});
    ~WholeBlurs();
    WholeBlurs(const WholeBlurs&) = delete;
    WholeBlurs& operator=(const WholeBlurs&) = delete;
    bool missed() const { return m_missed; }

private:
    friend void blurBackdrop(cairo_t*, const Rect&, double, const View*);
    std::vector<const View*> m_steady;
    bool m_missed = false;
    WholeBlurs* m_outer = nullptr;
};

// Whether `owner`'s result is kept over all of `pixels` (device pixels,
// where a frame's drawing of it writes when whole): a frame may count it
// steady.
bool keepsWholeBlur(const View& owner, const Rect& pixels);

} // namespace kit
