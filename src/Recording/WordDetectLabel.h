// WordDetectLabel: a label that finds the word under a tap, colours it and
// reports it.
//
// Words are the runs between single spaces; each is measured with the
// label's font and laid out left to right, wrapping when a word and a space
// no longer fit the label's width (a wrapped line moves down by the word's
// own height). The tapped word is cleaned to letters, digits, blanks,
// hyphens and apostrophes, its first occurrence in the text is coloured in
// the theme's highlight colour, and the delegate gets it. Main thread only.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WordDetectLabelDelegate {
public:
    virtual ~WordDetectLabelDelegate() = default;
    virtual void didDetectWord(const std::string& word) = 0;
};

class WordDetectLabel : public kit::Label {
public:
    WordDetectLabel();
    explicit WordDetectLabel(const kit::Rect& frame);

    // Held weakly: the label never keeps the screen that listens to it.
    std::weak_ptr<WordDetectLabelDelegate> delegate;

    struct WordBox {
        std::string word;
        kit::Rect box;
    };
    // The words of the text and where the layout puts them.
    std::vector<WordBox> wordBoxes() const;
    // The word at a point in the label (cleaned, coloured and reported); nullopt when none is there.
    std::optional<std::string> detectWord(kit::Point point);
    void highlightWord(const std::string& word);
    static std::string cleanWord(const std::string& word);

private:
    void setupTapGesture();
};
