// The article HTML turned into label text: structure kept, scripts and
// outside resources never touched, bad input refused; and the content row
// applying the theme over it.
#include "NewsTest.h"

#include "Core/CMSConfig.h"
#include "Sports/News/HtmlStyledText.h"
#include "Sports/News/NewsContentViewCell.h"
#include "Views/AppFont.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlStyledText, HeadingsLinksImagesAndScriptBecomePlainTextWithoutScriptOrLoads)
{
    // The stylesheet, image and frame addresses in the HTML all point at this server, so an
    // attempt to load one of them would show up in its request list.
    kit::testing::LoopbackServer server;
    const std::string html = "<html><head><title>Ignored</title><link rel=\"stylesheet\" href=\"" + server.url("/style.css")
        + "\"></head><body><h1>Match report</h1><p>City won <a href=\"https://example.com/r\">the derby</a>.</p>"
          "<img src=\""
        + server.url("/pic.png") + "\" alt=\"pic\"><iframe src=\"" + server.url("/frame")
        + "\"></iframe><script>document.write('evil')</script><style>p{color:red}</style>"
          "<p>Next   game\n  Sunday<br>at 3</p><ul><li>One</li><li>Two</li></ul></body></html>";

    auto text = attributedTextFromHtml(html);
    ASSERT_TRUE(text);
    // Runs of spaces and line breaks in the source collapse to one space, so "Next   game", a
    // break and "Sunday" become "Next game Sunday", while the br tag does start a new line. List
    // items get a bullet, written here as its three UTF-8 bytes.
    EXPECT_EQ(text->string(), "Match report\nCity won the derby.\nNext game Sunday\nat 3\n\xE2\x80\xA2 One\n\xE2\x80\xA2 Two");
    const size_t link = text->string().find("the derby");
    EXPECT_EQ(text->attributesAt(link).link, "https://example.com/r");
    EXPECT_TRUE(text->attributesAt(link).underline);
    EXPECT_TRUE(text->attributesAt(0).link.empty());
    EXPECT_TRUE(server.requests().empty()) << "nothing external is fetched";
}

// A refusal and an empty result are different answers: unreadable input gives no text object,
// while empty input gives one that holds "".
TEST(HtmlStyledText, RefusesWhatCannotBeReadAndKeepsEmptyText)
{
    // The byte C3 opens a two-byte sequence, but the next byte is the "<" of the closing tag.
    EXPECT_FALSE(attributedTextFromHtml("<p>caf\xC3</p>")) << "cut UTF-8 sequence";
    // The bytes FF and FE cannot occur anywhere in UTF-8.
    EXPECT_FALSE(attributedTextFromHtml("\xFF\xFE<p>x</p>"));
    EXPECT_FALSE(attributedTextFromHtml(std::string(maximumHtmlBytes + 1, 'a'))) << "over the size cap";
    auto empty = attributedTextFromHtml("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->string(), "");
    auto plain = attributedTextFromHtml("no tags at all");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->string(), "no tags at all");
    std::string deep;
    for (int level = 0; level < 2000; ++level)
        deep += "<div>";
    // Only the existence of a result is checked; whether the "x" below the cut survives is left
    // open.
    EXPECT_TRUE(attributedTextFromHtml(deep + "x")) << "deep nesting is cut off, not a crash";
}

class NewsContentCellTest : public NewsTest { };

TEST_F(NewsContentCellTest, ThemeFontAndColourReplaceTheHtmlStylesButKeepLinksAndBreaks)
{
    // The colour has to be set before the row is configured, because a row without a theme text
    // colour leaves its label alone.
    CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0xEEEEEE);
    auto cell = kit::Nib::load<NewsContentViewCell>(NewsContentViewCell::nibName);
    ASSERT_TRUE(cell);
    cell->configure("<p><b>Bold</b> and <span style=\"color:red\">red</span></p><p><a href=\"https://x.test\">link</a></p>");

    auto label = cell->lblContent.lock();
    ASSERT_TRUE(label && label->attributedText());
    const auto& text = *label->attributedText();
    EXPECT_EQ(text.string(), "Bold and red\nlink");
    // One offset lies in the bold run, one in the span with its own colour and one in the link, so
    // each kind of HTML style is seen to give way to the theme. The bold word therefore ends up in
    // the regular font too.
    for (size_t offset : { size_t(0), text.string().find("red"), text.string().find("link") }) {
        auto attributes = text.attributesAt(offset);
        EXPECT_EQ(attributes.foregroundColor, kit::Color::fromRGB(0xEEEEEE));
        ASSERT_TRUE(attributes.font);
        EXPECT_EQ(*attributes.font, appFont("-Regular", 15));
    }
    EXPECT_EQ(text.attributesAt(text.string().find("link")).link, "https://x.test");
}

// Each half breaks one condition only: first readable HTML without a theme colour, then a theme
// colour with unreadable HTML. The colour must stay unset until the first half is done.
TEST_F(NewsContentCellTest, WithoutThemeTextColourOrReadableHtmlTheRowStaysAsItWas)
{
    auto cell = kit::Nib::load<NewsContentViewCell>(NewsContentViewCell::nibName);
    ASSERT_TRUE(cell);
    auto label = cell->lblContent.lock();
    label->setText("as drawn");
    cell->configure("<p>new</p>");
    EXPECT_EQ(label->text(), "as drawn") << "no theme text colour";

    CMSConfig::settings().themeStyle.textColor = kit::Color::white();
    cell->configure("<p>bad \xC3</p>");
    EXPECT_EQ(label->text(), "as drawn") << "unreadable HTML";
}

} // namespace
