#include "kit/host/PictureAhead.h"

#include "kit/image/Image.h"

#include <algorithm>

namespace kit {

void PictureAhead::prepare(int pixelWidth, int pixelHeight, double scale)
{
    if (!begin(pixelWidth, pixelHeight, scale))
        return;
    while (bringInPart()) { }
}

bool PictureAhead::begin(int pixelWidth, int pixelHeight, double scale)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_asked || m_making || m_picture || pixelWidth <= 0 || pixelHeight <= 0)
            return false;
        m_making = true;
        m_width = pixelWidth;
        m_height = pixelHeight;
        m_scale = scale;
    }
    // Only mapped here: no page is in yet.
    auto picture = std::make_shared<Image>(pixelWidth, pixelHeight, scale);
    const std::size_t bytes = std::size_t(picture->stride()) * std::size_t(pixelHeight);
    std::lock_guard lock(m_mutex);
    m_parts = (bytes + detail::hugePixelBytes - 1) / detail::hugePixelBytes;
    m_partsBegun = 0;
    m_partsIn = 0;
    m_inMaking = std::move(picture);
    return true;
}

bool PictureAhead::bringInPart()
{
    std::shared_ptr<Image> picture;
    std::size_t part = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_inMaking || m_partsBegun == m_parts)
            return false;
        picture = m_inMaking;
        part = m_partsBegun++;
    }
    // A large picture starts on a huge page's boundary, so each part is
    // one huge page (the last may be shorter, in small pages).
    const std::size_t bytes = std::size_t(picture->stride()) * std::size_t(picture->pixelHeight());
    const std::size_t from = part * detail::hugePixelBytes;
    picture->bringPagesIn(from, std::min(detail::hugePixelBytes, bytes - from));
    {
        std::lock_guard lock(m_mutex);
        if (++m_partsIn < m_parts)
            return true;
        m_making = false;
        // A frame that asked for another size meanwhile wants none.
        if (!m_asked)
            m_picture = std::move(m_inMaking);
        m_inMaking.reset();
    }
    m_made.notify_all();
    return true;
}

std::shared_ptr<Image> PictureAhead::take(int pixelWidth, int pixelHeight, double scale)
{
    std::shared_ptr<Image> picture;
    bool fits = false;
    {
        std::unique_lock lock(m_mutex);
        fits = m_width == pixelWidth && m_height == pixelHeight && m_scale == scale;
        if (!m_asked && m_making && fits) {
            // The parts the host thread has not begun are brought in here,
            // beside it, rather than waited for.
            lock.unlock();
            while (bringInPart()) { }
            lock.lock();
            m_made.wait(lock, [&] { return !m_making; });
        }
        m_asked = true;
        picture = std::move(m_picture);
        m_picture.reset();
    }
    if (!fits)
        return nullptr;
    return picture;
}

PictureAhead& PictureAhead::window()
{
    // Never destroyed: the host's thread may still be making it at exit.
    static auto* ahead = new PictureAhead;
    return *ahead;
}

} // namespace kit
