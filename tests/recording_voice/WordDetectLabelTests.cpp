// The word label: the word layout by measurement, the tapped word found,
// cleaned, coloured and reported.
#include "Recording/WordDetectLabel.h"
#include "RecordingTestSupport.h"

#include "kit/ui/TextMeasurer.h"

namespace {

class Heard : public WordDetectLabelDelegate {
public:
    void didDetectWord(const std::string& word) override { words.push_back(word); }
    std::vector<std::string> words;
};

class WordDetectLabelTest : public RecordingTest {
protected:
    std::shared_ptr<WordDetectLabel> make(const std::string& text, double width)
    {
        auto label = std::make_shared<WordDetectLabel>(kit::Rect(0, 0, width, 40));
        label->setText(text);
        label->delegate = heard;
        return label;
    }
    static kit::Point centre(const kit::Rect& box) { return {box.midX(), box.midY()}; }
    // The range the highlight colours, if any.
    static std::optional<std::pair<size_t, size_t>> coloured(const WordDetectLabel& label)
    {
        if (!label.attributedText())
            return std::nullopt;
        for (const auto& run : label.attributedText()->runs())
            if (run.attributes.foregroundColor == kit::Color::fromRGB(0xE53935))
                return std::make_pair(run.start, run.length);
        return std::nullopt;
    }

    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

} // namespace

TEST_F(WordDetectLabelTest, WordsAreLaidOutByMeasurement)
{
    auto label = make("one two", 400);
    auto boxes = label->wordBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    const double space = kit::measureText(" ", label->font()).width;
    const kit::Size one = kit::measureText("one", label->font());
    EXPECT_EQ(boxes[0].box, (kit::Rect {0, 0, one.width, one.height}));
    EXPECT_EQ(boxes[1].box.minX(), one.width + space);
    EXPECT_EQ(boxes[1].box.minY(), 0);

    // A first word wider than the label less a space sits one line down.
    auto narrow = make("extraordinarily long", 40);
    auto wrapped = narrow->wordBoxes();
    EXPECT_EQ(wrapped[0].box.minX(), 0);
    EXPECT_EQ(wrapped[0].box.minY(), wrapped[0].box.height());
    // Two spaces give an empty word; a line break stays inside its word.
    EXPECT_EQ(make("a  b", 400)->wordBoxes().size(), 3u);
    EXPECT_EQ(make("a\nb c", 400)->wordBoxes()[0].word, "a\nb");
}

TEST_F(WordDetectLabelTest, TheTappedWordIsCleanedColouredAndReported)
{
    auto label = make("hello world, it's hello", 600);
    auto boxes = label->wordBoxes();
    EXPECT_EQ(label->detectWord(centre(boxes[1].box)), "world");
    EXPECT_EQ(coloured(*label), std::make_pair(size_t {6}, size_t {5}));
    EXPECT_EQ(label->detectWord(centre(boxes[2].box)), "it's");
    // The second "hello" colours the first one.
    EXPECT_EQ(label->detectWord(centre(boxes[3].box)), "hello");
    EXPECT_EQ(coloured(*label), std::make_pair(size_t {0}, size_t {5}));
    // Right of the last word: nothing.
    EXPECT_FALSE(label->detectWord({boxes[3].box.maxX() + 20, boxes[3].box.midY()}));
    EXPECT_EQ(heard->words, (std::vector<std::string> {"world", "it's", "hello"}));

    auto empty = make("", 600);
    EXPECT_FALSE(empty->detectWord({1, 1}));
}

TEST(WordDetectLabelClean, KeepsLettersDigitsBlanksHyphensAndApostrophes)
{
    EXPECT_EQ(WordDetectLabel::cleanWord("world,"), "world");
    EXPECT_EQ(WordDetectLabel::cleanWord("it's"), "it's");
    EXPECT_EQ(WordDetectLabel::cleanWord("well-known!"), "well-known");
    EXPECT_EQ(WordDetectLabel::cleanWord("(42)"), "42");
    EXPECT_EQ(WordDetectLabel::cleanWord("..."), "");
}

TEST_F(WordDetectLabelTest, TheLabelDoesNotKeepItsDelegateAlive)
{
    auto label = make("hello world", 600);
    auto passing = std::make_shared<Heard>();
    std::weak_ptr<Heard> gone = passing;
    label->delegate = passing;
    passing.reset();
    EXPECT_TRUE(gone.expired()) << "a screen that left is not kept by its label";
    // A tap after the delegate went still finds the word and reports to nobody.
    EXPECT_EQ(label->detectWord(centre(label->wordBoxes()[1].box)), "world");
}
