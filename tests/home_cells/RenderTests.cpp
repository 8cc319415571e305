// Every cell drawn headless on the phone and pad profiles. The pictures go
// to $KICKMORA_RENDER_OUT when set (to look at), else into the test's home.
#include "HomeCellsTest.h"

#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/PlaylistViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Home/VideoTableViewCell.h"
#include "Home/VideoViewCell.h"
#include "Core/CMSConfig.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class HomeCellsRender : public HomeCellsTest {
protected:
    void SetUp() override
    {
        HomeCellsTest::SetUp();
        kit::installDrawing();
    }
    std::filesystem::path outputFolder()
    {
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The colour of the picture at a point of the window.
    static kit::Color pixelAt(const kit::Image& image, kit::Point point)
    {
        const double scale = image.scale();
        const auto* pixels = reinterpret_cast<const uint32_t*>(image.data());
        const uint32_t argb = pixels[size_t(point.y * scale) * image.pixelWidth() + size_t(point.x * scale)];
        return kit::Color::fromRGB(argb & 0xFFFFFF);
    }
};

TEST_F(HomeCellsRender, EveryCellDrawsOnPhoneAndPad)
{
    currentChannel = sound("s1");
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        useProfile(profile);
        auto screen = std::make_shared<kit::ViewController>();
        show(screen);
        auto& root = *screen->view();
        root.setBackgroundColor(kit::Color::black());
        double y = 20;
        auto place = [&](std::shared_ptr<kit::View> view, double height) {
            view->setFrame({ 0, y, root.bounds().width(), height });
            root.addSubview(view);
            y += height + 4;
        };

        auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
        row->configure(video("row", "12:40"));
        row->setShowAddMark(true);
        place(row, row->bounds().height());
        auto live = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
        live->configure(video("live", "", true));
        place(live, live->bounds().height());

        auto tile = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
        tile->configure(video("tile"));
        tile->setFrame({ 0, y, 160, 150 });
        root.addSubview(tile);
        y += 154;

        auto small = kit::Nib::load<CarouselVideoCollectionViewCell>(CarouselVideoCollectionViewCell::nibName);
        small->configure(videos(4));
        place(small, small->videoCollectionView()->frame().height());
        auto wide = kit::Nib::load<VideoCarouselCollectionViewCell>(VideoCarouselCollectionViewCell::nibName);
        wide->configure(videos(4));
        place(wide, wide->videoCollectionView()->frame().height());

        auto sounds = kit::Nib::load<CorouselCollectionViewCell>(CorouselCollectionViewCell::nibName);
        PlaylistItem section;
        section.title = "Sounds";
        sounds->setAudioItems(HomeCellsTest::sounds(4), section);
        place(sounds, sounds->carouselCollectionView()->frame().height());

        auto recent = kit::Nib::load<SingleChannelCollectionViewCell>(SingleChannelCollectionViewCell::nibName);
        PlaylistItem recentSection;
        recentSection.title = "Recently played";
        recentSection.type = "recent";
        recent->configureSection(recentSection);
        recent->configureVideo(video("last"));
        const double recentTop = y;
        place(recent, recent->bounds().height());

        auto playlist = kit::Nib::load<PlaylistViewCell>(PlaylistViewCell::nibName);
        PlaylistItem list;
        list.title = "Best goals";
        playlist->configure(list);
        place(playlist, playlist->bounds().height());

        runFor(0.5);
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        ASSERT_TRUE(image);
        EXPECT_TRUE(kit::writePNG(*image, outputFolder() / (std::string("home-cells-") + name + ".png")));

        // The row's panel, the live badge's red and the play button's highlight are where the cells put them.
        EXPECT_EQ(pixelAt(*image, { root.bounds().width() - 60, row->frame().origin.y + 4 }), kit::Color::fromRGB(0x121212));
        auto action = recent->btnAction.lock();
        const kit::Rect actionFrame = action->convert(action->bounds(), window.get());
        EXPECT_EQ(pixelAt(*image, { actionFrame.origin.x + 8, actionFrame.midY() }), highlight);
        EXPECT_GT(actionFrame.origin.y, recentTop);
        auto badge = live->lblLive.lock();
        const kit::Rect badgeFrame = badge->convert(badge->bounds(), window.get());
        EXPECT_FALSE(badge->isHidden());
        bool red = false;
        for (double x = badgeFrame.origin.x; x < badgeFrame.maxX() && !red; x += 0.5)
            for (double dy = 0; dy < badgeFrame.height() && !red; dy += 0.5) {
                const kit::Color colour = pixelAt(*image, { x, badgeFrame.origin.y + dy });
                red = colour.red > 0.8 && colour.green < 0.4;
            }
        EXPECT_TRUE(red) << "the live mark is drawn in red";
        EXPECT_EQ(sounds->carouselCollectionView()->numberOfItems(0), 4);
    }
}

} // namespace
