/*
 * Builds each screen by its registered name and, for the two prediction screens, hands it the
 * shared match before returning it, so the record is in place by the time the caller pushes the
 * screen.
 */
#include "Sports/MatchDetail/MatchDetailScreens.h"

#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace MatchDetailScreens {

std::shared_ptr<kit::ViewController> makeVideoSearch(const std::string&)
{
    if (!kit::Nib::has("SearchVideoViewController"))
        return nullptr;
    return kit::Nib::instantiateController("SearchVideoViewController");
}

std::shared_ptr<kit::ViewController> makeGuessScore(const std::shared_ptr<Match>& match)
{
    if (!kit::Nib::has("GuessScoreNumberViewController"))
        return nullptr;
    auto screen = std::dynamic_pointer_cast<GuessScoreNumberViewController>(
        kit::Nib::instantiateController("GuessScoreNumberViewController"));
    // The cast gives null when the name yields a controller of another type; the caller then gets
    // null, just as for an unregistered name.
    if (screen)
        screen->currMatch = match;
    return screen;
}

std::shared_ptr<kit::ViewController> makeSharePredict(const std::shared_ptr<Match>& match)
{
    kit::Storyboard sports("Sports");
    if (!sports.has("SharePredictScoreVC"))
        return nullptr;
    auto screen = std::dynamic_pointer_cast<SharePredictScoreVC>(sports.instantiate("SharePredictScoreVC"));
    if (screen)
        screen->currMatch = match;
    return screen;
}

} // namespace MatchDetailScreens
