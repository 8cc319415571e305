// The news list and the article drawn headless on the phone, notch and pad
// profiles with fixture articles. The pictures go to $KICKMORA_RENDER_OUT
// when set (to look at), else into the test's home.
#include "NewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/SportNewsViewController.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each picture follows the same path: a test sets the profile, makes a window and shows a
// controller in it, then calls render(), which draws whatever `window` holds at that moment.
class NewsRenderTest : public NewsTest {
protected:
    void SetUp() override
    {
        NewsTest::SetUp();
        kit::installDrawing();
        // The settings are shared by the whole program, so the colours have to be in place before
        // a screen reads them. Dark backgrounds with white text and a green highlight also give
        // the colour count in render() something to find.
        auto& theme = CMSConfig::settings().themeStyle;
        theme.bgColorNavigationBar = kit::Color::fromRGB(0x1B1F24);
        theme.bgColor = kit::Color::fromRGB(0x101215);
        theme.highlightColor = kit::Color::fromRGB(0x3DDC84);
        theme.textColor = kit::Color::white();
        theme.textColorNavigationBar = kit::Color::white();
    }
    std::filesystem::path outputFolder()
    {
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        return folder;
    }
    void render(const std::string& name)
    {
        // Half a second of run loop lets layout and queued work finish; drawn straight away, the
        // picture could miss them.
        runFor(0.5);
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        // A failed ASSERT returns from this helper only, so the test carries on with the next
        // picture.
        ASSERT_TRUE(image);
        std::set<uint32_t> colours;
        auto* pixels = reinterpret_cast<const uint32_t*>(image->data());
        const size_t count = size_t(image->pixelWidth()) * image->pixelHeight();
        // Looks at one pixel in 97 and stops at 16 colours, to stay quick. A picture of 750 by
        // 1334 pixels has 1,000,500, so at most 10,315 are read.
        for (size_t index = 0; index < count && colours.size() < 16; index += 97)
            colours.insert(pixels[index]);
        // A blank or flat picture yields one or two colours; four or more are asked for, as proof
        // that something was drawn.
        EXPECT_GT(colours.size(), 3u) << name;
        EXPECT_TRUE(kit::writePNG(*image, outputFolder() / (name + ".png")));
    }
};

TEST_F(NewsRenderTest, ListAndArticleOnEveryProfile)
{
    // Pictures that never arrive: the cards keep the placeholder.
    kit::testing::LoopbackServer server;
    CMSConfig::settings().newsDetailSections = std::vector<PlaylistItem> { makeSection("", "", "title", std::nullopt, 1),
        makeSection("", "", "date", std::nullopt, 2), makeSection("", "", "description", std::nullopt, 3),
        makeSection("", "", "rating", std::nullopt, 4), makeSection("", "", "content", std::nullopt, 5),
        makeSection("Related news", "news", "ralated", "5", 6) };
    std::vector<NewsItem> articles;
    for (const char* title : { "City edge the derby with a late winner", "Injury news ahead of the cup tie",
             "Transfer window: five deals to watch", "Young striker signs his first contract" })
    {
        articles.push_back(makeArticle(title, server.url("/pictures/1.jpg")));
        // Plain text takes the place of the HTML description that makeArticle() wrote.
        articles.back().newsDescription = "What happened, who scored and what the managers said afterwards.";
    }

    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        // The order matters: first the profile, then the screen constants, then a new window, so
        // that nothing keeps the size of the previous device.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        window = std::make_shared<kit::Window>();

        auto list = kit::Storyboard("Main").instantiate<SportNewsViewController>("NewsViewController");
        list->sectionItem = makeSection("Football News", "unused", "news");
        show(kit::NavigationController::withRoot(list));
        // The articles go straight into the load callback, so no database is needed here.
        list->didLoadNews(articles);
        render(std::string("news-list-") + name);

        // The rows from the first picture are cleared by hand before the empty answer arrives, so
        // the second picture shows a list that has nothing left in it.
        list->newsItems.clear();
        list->tblNewsView()->reloadData();
        list->didLoadNews({});
        render(std::string("news-empty-") + name);

        auto detail = kit::Nib::instantiateController<NewsDetailViewController>(NewsDetailViewController::nibName);
        detail->newsItem = articles[0];
        // The related list also contains the article being shown.
        detail->relatedNewsItems = articles;
        show(kit::NavigationController::withRoot(detail));
        render(std::string("news-detail-") + name);
        EXPECT_DOUBLE_EQ(detail->minY, 20) << "the top bar rests 20 points down on every device";

        // A tile is normally sized by its collection; here a bare controller hosts it, so its
        // frame is set by hand.
        auto tileScreen = std::make_shared<kit::ViewController>();
        auto tile = kit::Nib::load<NewsCollectionViewCell>(NewsCollectionViewCell::nibName);
        ASSERT_TRUE(tile);
        tile->setFrame({ 16, 100, 300, 285 });
        tile->configure(articles[1]);
        tileScreen->view()->setBackgroundColor(kit::Color::fromRGB(0x101215));
        tileScreen->view()->addSubview(tile);
        show(tileScreen);
        render(std::string("news-tile-") + name);
    }
}

} // namespace
