// Every cell drawn headless on the phone and pad profiles. The pictures go
// to $KICKMORA_RENDER_OUT when set (to look at), else into the test's home.
#include "HomeCellsTest.h"

#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/CarouselVideoItemCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/PlaylistViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCarouselItemCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Home/VideoTableViewCell.h"
#include "Home/VideoTileCell.h"
#include "Home/VideoViewCell.h"
#include "Core/CMSConfig.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

namespace {

// Adds real drawing to the home cell fixture, with helpers to save pictures and to read single
// pixels back from them.
class HomeCellsRender : public HomeCellsTest {
protected:
    void SetUp() override
    {
        HomeCellsTest::SetUp();
        // Has to come before the first render, which needs the drawing backend in place.
        kit::installDrawing();
    }
    std::filesystem::path outputFolder()
    {
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        // The fallback lies in the home folder of the test, so a plain run leaves nothing in the
        // working directory.
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // The colour of the picture at a point of the window.
    static kit::Color pixelAt(const kit::Image& image, kit::Point point)
    {
        // Turns window points into pixels: at scale 2 the point (10, 20) is column 20 of row 40.
        // The index steps by the pixel width, so it holds for rows without padding, and the point
        // must lie inside the picture. The mask drops the alpha byte, leaving 0xRRGGBB.
        const double scale = image.scale();
        const auto* pixels = reinterpret_cast<const uint32_t*>(image.data());
        const uint32_t argb = pixels[size_t(point.y * scale) * image.pixelWidth() + size_t(point.x * scale)];
        return kit::Color::fromRGB(argb & 0xFFFFFF);
    }
};

TEST_F(HomeCellsRender, EveryCellDrawsOnPhoneAndPad)
{
    // Item 1 of the four sounds, s0 to s3, is the one playing; the highlight checks at the end
    // rest on this.
    setNowPlaying(sound("s1"));
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        useProfile(profile);
        double y = 20;
        std::shared_ptr<kit::View> root;
        // Starts an empty black screen and moves y back to the top. The other lambdas capture root
        // and y by reference, so they work on the newest screen.
        auto newScreen = [&] {
            auto screen = std::make_shared<kit::ViewController>();
            show(screen);
            root = screen->view();
            root->setBackgroundColor(kit::Color::black());
            y = 20;
        };
        // Stacks a view at full width under the last one with a gap of 4 points, so a cell's
        // drawing can be looked for in its own frame.
        auto place = [&](std::shared_ptr<kit::View> view, double height) {
            view->setFrame({ 0, y, root->bounds().width(), height });
            root->addSubview(view);
            y += height + 4;
        };
        auto draw = [&](const std::string& part) {
            // Gives layout and any short animation time to settle before the picture is taken.
            runFor(0.5);
            auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
            // A failed render or write fails the test here, but the image is still returned and
            // may be null, so callers assert on it before reading pixels.
            EXPECT_TRUE(image && kit::writePNG(*image, outputFolder() / ("home-cells-" + part + "-" + name + ".png")));
            return image;
        };
        // A colour drawn somewhere inside the view's frame.
        auto drawnIn = [&](const kit::Image& image, kit::View& view, const std::function<bool(kit::Color)>& test) {
            // The frame is converted to window coordinates, because the picture is of the whole
            // window. A step of half a point meets each pixel at scale 2. One matching pixel is
            // enough, which suits thin text and icons.
            const kit::Rect frame = view.convert(view.bounds(), window.get());
            for (double x = frame.origin.x; x < frame.maxX(); x += 0.5)
                for (double py = frame.origin.y; py < frame.maxY(); py += 0.5)
                    if (test(pixelAt(image, { x, py })))
                        return true;
            return false;
        };

        // Rows, the grid tile and the video strips.
        newScreen();
        auto row = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
        row->configure(video("row", "12:40"));
        row->setShowAddMark(true);
        place(row, row->bounds().height());
        auto live = kit::Nib::load<VideoViewCell>(VideoViewCell::nibName);
        live->configure(video("live", "", true));
        place(live, live->bounds().height());
        auto tile = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
        tile->configure(video("tile"));
        // Placed by hand, since the tile is 160 wide and not the full width; the 154 added to y is
        // its height of 150 and the usual gap of 4.
        tile->setFrame({ 0, y, 160, 150 });
        root->addSubview(tile);
        y += 154;
        auto small = kit::Nib::load<CarouselVideoCollectionViewCell>(CarouselVideoCollectionViewCell::nibName);
        small->configure(videos(4));
        // The strip takes its height from the collection view inside the cell, not from the cell's
        // own bounds.
        place(small, small->videoCollectionView()->frame().height());
        auto wide = kit::Nib::load<VideoCarouselCollectionViewCell>(VideoCarouselCollectionViewCell::nibName);
        wide->configure(videos(4));
        place(wide, wide->videoCollectionView()->frame().height());
        auto first = draw("videos");
        ASSERT_TRUE(first);
        // Near the right edge and 4 points below the row's top. The panel has the theme's bgColor,
        // which differs from the black root, so a row that draws no background fails.
        EXPECT_EQ(pixelAt(*first, { root->bounds().width() - 60, row->frame().origin.y + 4 }), kit::Color::fromRGB(0x121212))
            << "the row's panel";
        // Bounds instead of an exact red, so blended edge pixels do not matter: strong red with
        // little green.
        EXPECT_TRUE(drawnIn(*first, *live->lblLive.lock(), [](kit::Color c) { return c.red > 0.8 && c.green < 0.3; }))
            << "the live badge in red";
        // The mark has to be light. A channel of 0xEE, as in the theme's text, is 238 / 255 = 0.93
        // and passes, while the panel's 0x12 is 0.07.
        EXPECT_TRUE(drawnIn(*first, *row->btnMore.lock(), [](kit::Color c) { return c.red > 0.85 && c.green > 0.85; }))
            << "the add mark";
        // Several tiles must be laid out side by side, not just one filling the strip.
        EXPECT_GT(small->videoCollectionView()->visibleCells().size(), 1u);

        // The sound carousel, the recent and channels cells and the playlist row.
        newScreen();
        auto sounds = kit::Nib::load<CorouselCollectionViewCell>(CorouselCollectionViewCell::nibName);
        PlaylistItem section;
        section.title = "Sounds";
        // The local variable hides the fixture's function of the same name, so the call needs the
        // class name.
        sounds->setAudioItems(HomeCellsTest::sounds(4), section);
        place(sounds, sounds->carouselCollectionView()->frame().height());
        auto recent = kit::Nib::load<SingleChannelCollectionViewCell>(SingleChannelCollectionViewCell::nibName);
        PlaylistItem recentSection;
        recentSection.title = "Recently played";
        recentSection.type = "recent";
        recent->configureSection(recentSection);
        recent->configureVideo(video("last"));
        place(recent, recent->bounds().height());
        auto playlist = kit::Nib::load<PlaylistViewCell>(PlaylistViewCell::nibName);
        PlaylistItem list;
        list.title = "Best goals";
        playlist->configure(list);
        place(playlist, playlist->bounds().height());
        PlaylistItem category;
        category.title = "Animals";
        // configure() below gets only the section, so the categories are put in the shared
        // settings before that cell is loaded.
        CMSConfig::settings().soundCategoryItems = std::vector<PlaylistItem> { category, category };
        auto channels = kit::Nib::load<ChannelCollectionViewCell>(ChannelCollectionViewCell::nibName);
        channels->configure(section);
        place(channels, channels->bounds().height());
        auto second = draw("sounds");
        ASSERT_TRUE(second);
        // Allows 0.02 per channel, about five steps of 255, for rounding and blending. The
        // highlight has red 0x1D, or 0.11, and green 0xB9, or 0.73; blue is not compared.
        auto isHighlight = [](kit::Color c) { return std::abs(c.red - highlight.red) < 0.02 && std::abs(c.green - highlight.green) < 0.02; };
        EXPECT_TRUE(drawnIn(*second, *recent->btnAction.lock(), isHighlight)) << "the play button's highlight";
        // A cell can be had here only for an item that is laid out and on screen, which is why
        // this follows draw().
        auto playing = sounds->carouselCollectionView()->cellForItem(kit::IndexPath::forItem(1, 0));
        ASSERT_TRUE(playing);
        EXPECT_TRUE(drawnIn(*second, *playing, isHighlight)) << "the playing sound";
        auto resting = sounds->carouselCollectionView()->cellForItem(kit::IndexPath::forItem(0, 0));
        ASSERT_TRUE(resting);
        // The counterpart of the check above: without it, a carousel that painted every tile in
        // the highlight would pass.
        EXPECT_FALSE(drawnIn(*second, *resting, isHighlight)) << "a resting sound";
        // The three channels add up to 3 * 0.07 = 0.21 for the panel and 3 * 0.13 = 0.38 for the
        // navigation colour. Both stay under 0.6, so only something brighter, drawn in the
        // picture's place, passes.
        EXPECT_TRUE(drawnIn(*second, *playlist->imgThumbnail.lock(), [](kit::Color c) { return c.red + c.green + c.blue > 0.6; }))
            << "the placeholder picture";
    }
}

// The feed and a playlist give the video cell the full width and 90 (pad
// 150) points: it shows its whole 16:9 thumbnail at the leading edge with
// the title beside it, not a strip of the picture across the top.
TEST_F(HomeCellsRender, AFeedSizedVideoCellShowsItsWholeThumbnailBesideTheTitle)
{
    for (auto& [name, profile, height] : { std::tuple { "phone", kit::DeviceProfile::phone(), 90.0 }, std::tuple { "pad", kit::DeviceProfile::pad(), 150.0 } }) {
        SCOPED_TRACE(name);
        useProfile(profile);
        auto screen = std::make_shared<kit::ViewController>();
        show(screen);
        auto root = screen->view();
        root->setBackgroundColor(kit::Color::black());
        auto cell = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
        cell->configure(video("live", "", true));
        // 64 by 36 is exactly 16:9, so in a thumbnail of the right shape the picture fills the
        // view with no bars and no cropping.
        auto picture = std::make_shared<kit::Image>(64, 36, 1.0);
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x) {
                // Moves by the stride between rows, which may be wider than the pixels, and by 4
                // bytes within a row. The bytes go blue, green, red, alpha, which read as one
                // little-endian word give 0xFF0000FF.
                auto* pixel = picture->data() + y * picture->stride() + x * 4;
                pixel[0] = 0xff, pixel[1] = 0, pixel[2] = 0, pixel[3] = 0xff; // blue
            }
        // Set after configure(), so that it replaces whatever the cell put there for its own item.
        cell->imgThumbnail.lock()->setImage(picture);
        // Leaves 5 points free on each side, matching the x of 5 in the frame below.
        const double width = root->bounds().width() - 10;
        cell->setFrame({ 5, 20, width, height });
        root->addSubview(cell);
        runFor(0.5);
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        ASSERT_TRUE(image);

        // pixelAt() reads window points, so the thumbnail's bounds are converted out of the cell
        // first.
        const kit::Rect thumbnail = cell->imgThumbnail.lock()->convert(cell->imgThumbnail.lock()->bounds(), window.get());
        EXPECT_NEAR(thumbnail.width() / thumbnail.height(), 16.0 / 9.0, 0.01);
        // More than 63 points of the phone's 90, or 105 of the pad's 150. Together with the ratio
        // above this rules out a small or flattened picture.
        EXPECT_GT(thumbnail.height(), height * 0.7);
        const kit::Color blue = kit::Color::fromRGB(0x0000ff);
        // Each point lies 2 points inside its corner, away from blended edges. Pure blue at three
        // corners shows that the picture reaches across the full width and height; the bottom left
        // corner is not read.
        for (kit::Point corner : { kit::Point { thumbnail.minX() + 2, thumbnail.minY() + 2 }, kit::Point { thumbnail.maxX() - 2, thumbnail.minY() + 2 },
                 kit::Point { thumbnail.maxX() - 2, thumbnail.maxY() - 2 } })
            EXPECT_EQ(pixelAt(*image, corner), blue) << corner.x << "," << corner.y;
        const kit::Rect title = cell->lblVideoTitle.lock()->convert(cell->lblVideoTitle.lock()->bounds(), window.get());
        // The title starts at or after the thumbnail's right edge, so the two stand side by side.
        EXPECT_GE(title.minX(), thumbnail.maxX());
        EXPECT_TRUE(cell->lblLive.lock()->frame().maxY() <= cell->imgThumbnail.lock()->frame().maxY()) << "the live badge on the picture";
    }
}

// Compares drawn pixels, not font sizes, so it also notices a larger font that never reaches the
// screen or is clipped by the row.
TEST_F(HomeCellsRender, OnAPadAVideoRowsTitleIsDrawnLargerToFillItsTallerRow)
{
    // The ink height of the title line "Hg" drawn in a feed row.
    auto inkHeight = [&](const kit::DeviceProfile& profile, double rowHeight) {
        // The switch comes before the screen and the cell are made, so both are built for the
        // profile being measured.
        useProfile(profile);
        auto screen = std::make_shared<kit::ViewController>();
        show(screen);
        auto root = screen->view();
        root->setBackgroundColor(kit::Color::black());
        auto cell = kit::Nib::load<VideoCollectionViewCell>(VideoCollectionViewCell::nibName);
        auto item = video("row", "3:04", false);
        // A capital and a letter with a tail make the ink span nearly the full line height, and
        // the same text on both devices leaves the size of the font as the difference.
        item.videoTitle = "Hg";
        cell->configure(item);
        cell->setFrame({ 5, 20, root->bounds().width() - 10, rowHeight });
        root->addSubview(cell);
        runFor(0.5);
        auto label = cell->lblVideoTitle.lock();
        // Rendered at scale 1 on both devices, so a pixel is a point and the two heights can be
        // compared directly.
        auto picture = kit::Renderer::renderView(*window, 1.0);
        const kit::Rect area = label->convert(label->bounds(), window.get());
        // The label's top left pixel stands for the background, so it has to be free of ink. Every
        // pixel that differs from it, blended edges included, counts as ink.
        const auto background = picture->pixel(int(area.minX()), int(area.minY()));
        int top = -1, bottom = -1;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x)
                if (picture->pixel(x, y) != background) {
                    // Rows are scanned downwards, so top keeps the first row with ink and bottom
                    // ends on the last. Ink in rows 30 to 45 gives 45 - 30 + 1 = 16.
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        // Ink in the label's last row would mean that the tail of the g runs on below it.
        EXPECT_LT(bottom, int(area.maxY()) - 1) << "the line is not cut";
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int phone = inkHeight(kit::DeviceProfile::phone(), 90);
    const int pad = inkHeight(kit::DeviceProfile::pad(), 150);
    // A height of 0 means no ink was found. The ratio below would then hold for any pad height, so
    // the test stops here.
    ASSERT_GT(phone, 0);
    // For a phone height of 16 pixels the pad needs at least 20.
    EXPECT_GE(pad, phone * 1.25) << "phone " << phone << " px, pad " << pad << " px";
}

TEST_F(HomeCellsRender, OnAPadACarouselTilesCaptionIsDrawnLargerUnderItsWiderPicture)
{
    // The ink height of the caption "Hg" under a tile of each carousel, and
    // whether the caption stays inside its tile.
    auto inkHeight = [&](const kit::DeviceProfile& profile, const char* nib) {
        useProfile(profile);
        auto screen = std::make_shared<kit::ViewController>();
        show(screen);
        auto root = screen->view();
        root->setBackgroundColor(kit::Color::black());
        // Loaded as the base type both kinds of tile share, so one lambda can measure either nib.
        // configure() is then called on the concrete type.
        auto cell = kit::Nib::load<VideoTileCell>(nib);
        auto item = video("tile", "3:04", false);
        item.videoTitle = "Hg";
        if (auto wide = std::dynamic_pointer_cast<VideoCarouselItemCollectionViewCell>(cell))
            wide->configure(item);
        else if (auto small = std::dynamic_pointer_cast<CarouselVideoItemCollectionViewCell>(cell))
            small->configure(item);
        // Keeps the size the cell already has, unlike the feed row above, so the caption is
        // measured in the tile's own dimensions.
        cell->setFrame({ 5, 20, cell->bounds().width(), cell->bounds().height() });
        root->addSubview(cell);
        runFor(0.5);
        auto label = cell->lblVideoTitle.lock();
        auto picture = kit::Renderer::renderView(*window, 1.0);
        const kit::Rect area = label->convert(label->bounds(), window.get());
        const kit::Rect tile = cell->convert(cell->bounds(), window.get());
        // Both rectangles are in window coordinates. This catches a larger caption pushed out
        // through the bottom of the tile, which the ink check alone would miss.
        EXPECT_LE(area.maxY(), tile.maxY()) << "the caption lies inside its tile";
        // As in the feed row test, the label's corner pixel is the background and the rows that
        // differ from it are measured.
        const auto background = picture->pixel(int(area.minX()), int(area.minY()));
        int top = -1, bottom = -1;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x)
                if (picture->pixel(x, y) != background) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        EXPECT_LT(bottom, int(area.maxY()) - 1) << "the line is not cut";
        return top < 0 ? 0 : bottom - top + 1;
    };
    for (const char* nib : { VideoCarouselItemCollectionViewCell::nibName, CarouselVideoItemCollectionViewCell::nibName }) {
        SCOPED_TRACE(nib);
        // Both devices are measured for one nib before the next, so a tile is compared only with
        // its own kind.
        const int phone = inkHeight(kit::DeviceProfile::phone(), nib);
        const int pad = inkHeight(kit::DeviceProfile::pad(), nib);
        ASSERT_GT(phone, 0);
        // A little looser than the feed row's 1.25: a phone height of 10 pixels asks for at least
        // 12 on the pad.
        EXPECT_GE(pad, phone * 1.2) << "phone " << phone << " px, pad " << pad << " px";
    }
}

} // namespace
