/*
 * Splits a label's text into word boxes and answers taps from them. When a tap ends, its point
 * goes to detectWord, which lays the words out afresh, takes the first box holding the point,
 * cleans that word, colours it and then tells the delegate. Nothing is cached between taps, so a
 * changed text, font or width counts from the next tap on.
 */
#include "Recording/WordDetectLabel.h"

#include "Core/CMSConfig.h"

#include "kit/base/Log.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextMeasurer.h"

namespace {
const std::string wordCharacters = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLKMNOPQRSTUVWXYZ1234567890-'";
}

WordDetectLabel::WordDetectLabel() { setupTapGesture(); }

WordDetectLabel::WordDetectLabel(const kit::Rect& frame)
    : kit::Label(frame)
{
    setupTapGesture();
}

void WordDetectLabel::setupTapGesture()
{
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget([this](kit::GestureRecognizer& recognizer) {
        if (recognizer.state() == kit::GestureRecognizer::State::Ended)
            detectWord(recognizer.location(this));
        else
            detectWord({0, 0});
    });
    // The recogniser belongs to this label, so the label outlives its action.
    addGestureRecognizer(tap);
    setUserInteractionEnabled(true);
}

std::vector<WordDetectLabel::WordBox> WordDetectLabel::wordBoxes() const
{
    // With a width of 100, a space of 4 and words 40 wide, the first two start at x 0 and 44; the
    // third would need 88 + 44 = 132, so it wraps to x 0 one word height lower. Two spaces in a
    // row put an empty word in the list.
    std::vector<WordBox> boxes;
    const std::string& text = this->text();
    const double width = frame().width();
    const double space = kit::measureText(" ", font()).width;
    double x = 0, y = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        kit::Size size = kit::measureText(word, font());
        if (width < x + size.width + space) {
            x = 0;
            y += size.height;
        }
        boxes.push_back({word, {x, y, size.width, size.height}});
        x += size.width + space;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return boxes;
}

std::optional<std::string> WordDetectLabel::detectWord(kit::Point point)
{
    if (text().empty()) {
        KIT_LOG_INFO() << "Label text is empty";
        return std::nullopt;
    }
    for (const auto& [word, box] : wordBoxes()) {
        if (!box.contains(point))
            continue;
        std::string cleaned = cleanWord(word);
        KIT_LOG_INFO() << "Word detected " << cleaned;
        highlightWord(cleaned);
        if (auto target = delegate.lock())
            target->didDetectWord(cleaned);
        return cleaned;
    }
    return std::nullopt;
}

std::string WordDetectLabel::cleanWord(const std::string& word)
{
    // Goes byte by byte against an ASCII set, so "hello," gives "hello", and a word of other
    // characters alone gives an empty string.
    std::string kept;
    for (char c : word)
        if (wordCharacters.find(c) != std::string::npos)
            kept += c;
    return kept;
}

void WordDetectLabel::highlightWord(const std::string& word)
{
    const std::string plain = text();
    auto colour = CMSConfig::settings().themeStyle.highlightColor;
    if (plain.empty() || !colour)
        return;
    // Starting from the plain text drops the colour of the word tapped before. An empty or unfound
    // word therefore leaves the whole label uncoloured.
    kit::AttributedString attributed(plain);
    auto found = word.empty() ? std::string::npos : plain.find(word);
    if (found != std::string::npos)
        attributed.setColor(found, word.size(), *colour);
    setAttributedText(attributed);
}
