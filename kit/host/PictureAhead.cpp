#include "kit/host/PictureAhead.h"

#include "kit/image/Image.h"

namespace kit {

void PictureAhead::prepare(int pixelWidth, int pixelHeight, double scale)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_asked || m_making || m_picture || pixelWidth <= 0 || pixelHeight <= 0)
            return;
        m_making = true;
        m_width = pixelWidth;
        m_height = pixelHeight;
        m_scale = scale;
    }
    auto picture = std::make_shared<Image>(pixelWidth, pixelHeight, scale);
    picture->bringPagesIn();
    {
        std::lock_guard lock(m_mutex);
        m_making = false;
        // A frame that asked for another size meanwhile wants none.
        if (!m_asked)
            m_picture = std::move(picture);
    }
    m_made.notify_all();
}

std::shared_ptr<Image> PictureAhead::take(int pixelWidth, int pixelHeight, double scale)
{
    std::shared_ptr<Image> picture;
    bool fits = false;
    {
        std::unique_lock lock(m_mutex);
        fits = m_width == pixelWidth && m_height == pixelHeight && m_scale == scale;
        if (!m_asked && m_making && fits)
            m_made.wait(lock, [&] { return !m_making; });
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
