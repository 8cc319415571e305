// PictureAhead: the window's first picture, made on a host thread while the
// launch runs.
//
// A screen's picture is 4 to 13 MB of fresh memory: the kernel clears every
// page of it as it is first written, which on the main thread would come
// just when the first frame is due. A host thread makes it ahead and writes
// a zero to each page (it stays transparent, as a new picture is); the
// first frame of that size takes it. Only one is ever made: a picture of
// another size is let go when the first frame asks, and later frames make
// their own.
//
// Its pages are brought in a part (a huge page) at a time, and a frame that
// asks while some are left brings those in itself rather than waiting for
// the host thread to reach them: on a virtual machine whose host has taken
// back the free memory of an idle guest, each huge page can take several
// milliseconds to come in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace kit {

class Image;

class PictureAhead {
public:
    // Makes the picture and brings its pages in, unless a frame has already
    // asked (any thread): begin(), then bringInPart() until none is left.
    void prepare(int pixelWidth, int pixelHeight, double scale);
    // The picture made ahead when it has this size, once, with every page
    // in; nullptr when none was begun or it has another size (which is let
    // go).
    std::shared_ptr<Image> take(int pixelWidth, int pixelHeight, double scale);

    // prepare() in its steps, so a frame can be seen to ask between parts.
    // begin() makes the picture, its pages not yet in (false when a frame
    // has asked or one is already begun); bringInPart() brings in the next
    // part not yet begun and says whether there was one. Whoever brings in
    // the last part hands the picture over for the frame.
    bool begin(int pixelWidth, int pixelHeight, double scale);
    bool bringInPart();

    // The one the host prepares for its first frame.
    static PictureAhead& window();

private:
    std::mutex m_mutex;
    std::condition_variable m_made;
    bool m_asked = false;
    bool m_making = false;
    int m_width = 0, m_height = 0;
    double m_scale = 0;
    // The picture while its parts come in, and then for the frame.
    std::shared_ptr<Image> m_inMaking;
    std::size_t m_parts = 0, m_partsBegun = 0, m_partsIn = 0;
    std::shared_ptr<Image> m_picture;
};

} // namespace kit
