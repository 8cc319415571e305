/*
 * Chooses an image for the current item and draws it twice: in the picture view and, blurred,
 * behind the screen's content. showPicture settles the source, and both the immediate image and a
 * later loaded one go through displayChannelImage, which feeds the two drawing helpers. The
 * helpers are static and work on the views passed in, so they need no state from an instance.
 * setViews has to come before showPicture for anything to appear.
 */
#include "Audio/AudioPlayerPicture.h"

#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/VisualEffectView.h"

void AudioPlayerPicture::setViews(const std::shared_ptr<kit::ImageView>& picture, const std::shared_ptr<kit::View>& root,
    const std::shared_ptr<kit::ImageView>& background)
{
    m_picture = picture;
    m_root = root;
    m_background = background;
}

// An address on the channel takes precedence; `media` is consulted only when that address is
// empty.
void AudioPlayerPicture::showPicture(const RadioItem& channel, const std::optional<MediaItem>& media)
{
    KIT_ASSERT_MAIN_THREAD();
    KIT_LOG_INFO() << "radioItem.channelImageUrl = " << channel.channelImageUrl;
    // The previous item's request token is let go even when the new item needs no load.
    m_imageRequest = {};
    bool shown = false;
    if (channel.channelImageUrl.empty()) {
        if (media) {
            if (auto image = sharedMediaHelper().loadImage(media->mediaId)) {
                m_shownImage = media->mediaId + ".png";
                displayChannelImage(image);
                shown = true;
            }
        }
    } else {
        // "soundwave" stands until the picture arrives; a failure leaves it.
        m_imageRequest = kit::ImageLoader::shared().load(channel.channelImageUrl,
            kit::weakBind(*this, [url = channel.channelImageUrl](AudioPlayerPicture& self, kit::ImagePtr image) {
                // A null image means the load failed, and returning here keeps both the
                // placeholder and its name.
                if (!image)
                    return;
                self.m_shownImage = url;
                self.displayChannelImage(image);
            }));
    }
    // Reached with `shown` still false in two cases: a local file without a stored picture, and an
    // address whose picture is still to come.
    if (!shown) {
        m_shownImage = "soundwave";
        displayChannelImage(kit::namedImage("soundwave"));
    }
}

void AudioPlayerPicture::displayChannelImage(const kit::ImagePtr& image)
{
    // If the picture view is gone the background is left untouched too.
    auto picture = m_picture.lock();
    if (!picture)
        return;
    roundPicture(*picture, image);
    setBlurredBackground(image);
}

void AudioPlayerPicture::setBlurredBackground(const kit::ImagePtr& image)
{
    // Both views are needed, as the background is inserted into the root; with either missing, the
    // old background stays.
    auto root = m_root.lock();
    auto background = m_background.lock();
    if (root && background)
        blurBehind(*root, background, image);
}

void AudioPlayerPicture::roundPicture(kit::ImageView& picture, const kit::ImagePtr& image)
{
    picture.layer().cornerRadius = 5;
    picture.layer().masksToBounds = true;
    picture.setClipsToBounds(true);
    picture.layer().opaque = true;
    picture.setImage(image);
}

void AudioPlayerPicture::blurBehind(kit::View& root, const std::shared_ptr<kit::ImageView>& background,
    const kit::ImagePtr& image)
{
    background->setTag(backgroundTag);
    // Walks a copy of the list, because removing a subview changes the root's own list during the
    // loop.
    for (const auto& subview : std::vector<std::shared_ptr<kit::View>>(root.subviews())) {
        // The blur's tag marks an earlier background. Blur and picture are inserted as a pair, so
        // finding the blur means both have to come out before they are inserted again. Each call
        // removes the old blur before adding its own, so the loop can stop at the first match.
        if (subview->tag() == blurTag) {
            subview->removeFromSuperview();
            background->removeFromSuperview();
            KIT_LOG_INFO() << "clear OK";
            break;
        }
    }
    background->setFrame(root.bounds());
    background->setImage(image);
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame(root.bounds());
    blur->setTag(blurTag);
    blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    root.addSubview(blur);
    // The order of these steps sets the layers: the blur goes to the back first, then the picture
    // goes behind it. Swapping them would put the sharp picture over the blur.
    root.sendSubviewToBack(blur.get());
    root.addSubview(background);
    root.sendSubviewToBack(background.get());
}
