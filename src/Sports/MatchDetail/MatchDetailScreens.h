// MatchDetailScreens: the screens the match detail opens, made by their
// registered names (null while a name is not registered: nothing is then
// pushed). The prediction screens show the same shared match record.
// Main thread only.
#pragma once

#include "Core/Match.h"

#include <memory>
#include <string>

namespace kit {
class ViewController;
}

namespace MatchDetailScreens {

std::shared_ptr<kit::ViewController> makeVideoSearch(const std::string& keyword);
std::shared_ptr<kit::ViewController> makeGuessScore(const std::shared_ptr<Match>& match);
std::shared_ptr<kit::ViewController> makeSharePredict(const std::shared_ptr<Match>& match);

} // namespace MatchDetailScreens
