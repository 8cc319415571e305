// The match-detail pages the sample service serves are real HTML that the
// web view draws.
#include "SampleFixture.h"

#include "kit/services/WebView.h"

namespace {

class MatchPagesTest : public SampleFixture { };

// Counts samples whose red, green and blue each lie within 10 of the wanted colour; the top byte
// is ignored. Only every second pixel of every second row is looked at, so a filled area of 40 by
// 40 pixels counts as 400, not 1600.
int pixelsNear(const kit::Image& picture, uint32_t rgb)
{
    int count = 0;
    for (int y = 0; y < picture.pixelHeight(); y += 2)
        for (int x = 0; x < picture.pixelWidth(); x += 2) {
            uint32_t p = picture.pixel(x, y);
            bool near = true;
            for (int shift : { 0, 8, 16 })
                near = near && std::abs(int((p >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= 10;
            count += near;
        }
    return count;
}

TEST_F(MatchPagesTest, StatsAndLineupsAreStyledPagesNamingTheTeams)
{
    struct Case {
        const char* path;
        const char* title;
        uint32_t drawn; // a colour only the page's own styles give
    };
    const Case cases[] = { { "/match/5001/stats", "Stats", 0x2ecc71 }, { "/match/5001/lineups", "Line-ups", 0x2a2a2a } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto web = std::make_shared<kit::WebView>(kit::Rect { 0, 0, 375, 500 });
        web->load({ service->url(c.path) });
        ASSERT_TRUE(runUntilDone([&] { return !web->isLoading(); }));
        EXPECT_EQ(web->title(), c.title);
        EXPECT_NE(web->pageSource().find("Northbridge Rovers"), std::string::npos);
        EXPECT_NE(web->pageSource().find("Eastvale Athletic"), std::string::npos);
        // A finished load does not mean a finished drawing, so snapshots are taken until one has
        // both colours. The page colour accepts channel values 8 to 28 and 0x2a2a2a accepts 32 to
        // 52, so no pixel of the dark background can also count as the line-ups colour.
        ASSERT_TRUE(runUntilDone([&] {
            auto picture = web->snapshot();
            return picture && pixelsNear(*picture, 0x121212) > 1000 && pixelsNear(*picture, c.drawn) > 20;
        })) << "the dark page with its own colours is drawn";
    }
}

} // namespace
