// AudioPlayerPicture: the full audio player's picture of its item and the
// blurred copy of it behind the whole screen.
//
// A channel with a picture address shows "soundwave" until the picture
// arrives (a failure leaves it); a local file shows its stored picture
// ("<mediaId>.png" in Documents) or "soundwave". Each new picture rebuilds
// the background: the picture, then a dark blur, then the screen's content.
// The radio player shows its picture the same way. The screen owns its
// picture and hands it the views it draws into (held weakly); the picture
// knows nothing else of the screen. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "kit/image/Image.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class AudioPlayerPicture : public std::enable_shared_from_this<AudioPlayerPicture> {
public:
    // Tag of the blur behind the content, and of the background picture.
    static constexpr int blurTag = 10;
    static constexpr int backgroundTag = 11;

    // The picture view, the screen's root and the background picture
    // behind its content; until they are set nothing is drawn.
    void setViews(const std::shared_ptr<kit::ImageView>& picture, const std::shared_ptr<kit::View>& root,
        const std::shared_ptr<kit::ImageView>& background);

    // The picture of `channel` (of `media` when the item is a local file).
    void showPicture(const RadioItem& channel, const std::optional<MediaItem>& media);
    // The picture view gets rounded corners and the image; the background follows.
    void displayChannelImage(const kit::ImagePtr& image);
    void setBlurredBackground(const kit::ImagePtr& image);
    // The same for any screen of this look (the radio player's too): the
    // picture view rounded (corner 5, clipped, opaque) with the image, and
    // the background of `root` rebuilt around `background`.
    static void roundPicture(kit::ImageView& picture, const kit::ImagePtr& image);
    static void blurBehind(kit::View& root, const std::shared_ptr<kit::ImageView>& background, const kit::ImagePtr& image);

    // What the picture view shows: an image name, a file name or an address.
    const std::string& shownImageName() const { return m_shownImage; }

private:
    std::weak_ptr<kit::ImageView> m_picture;
    std::weak_ptr<kit::View> m_root;
    std::weak_ptr<kit::ImageView> m_background;
    std::string m_shownImage;
    kit::RequestToken m_imageRequest;
};
