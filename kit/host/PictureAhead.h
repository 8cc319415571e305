// PictureAhead: the window's first picture, made on a host thread while the
// launch runs.
//
// A screen's picture is 4 to 13 MB of fresh memory: the kernel clears every
// page of it as it is first written, which on the main thread would come
// just when the first frame is due. A host thread makes it ahead and writes
// a zero to each page (it stays transparent, as a new picture is); the
// first frame of that size takes it, waiting if it is still being made.
// Only one is ever made: a picture of another size is let go when the first
// frame asks, and later frames make their own.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kit {

class Image;

class PictureAhead {
public:
    // Makes the picture and faults its pages in, unless a frame has already
    // asked (any thread).
    void prepare(int pixelWidth, int pixelHeight, double scale);
    // The picture made ahead when it has this size, once; nullptr when none
    // was begun or it has another size (which is let go).
    std::shared_ptr<Image> take(int pixelWidth, int pixelHeight, double scale);

    // The one the host prepares for its first frame.
    static PictureAhead& window();

private:
    std::mutex m_mutex;
    std::condition_variable m_made;
    bool m_asked = false;
    bool m_making = false;
    int m_width = 0, m_height = 0;
    double m_scale = 0;
    std::shared_ptr<Image> m_picture;
};

} // namespace kit
