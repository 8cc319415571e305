// AnswerItem: one answer choice of a question.
//
// A plain record with defaults only; no list fills it yet.
#pragma once

#include <string>

struct AnswerItem {
    std::string answerId = "1";
    std::string answerText;
    long long priority = 1;
    bool isCorrect = false;
    bool isSelected = false;

    bool operator==(const AnswerItem&) const = default;
};
