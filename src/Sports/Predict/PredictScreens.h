// registerPredictScreens: registers the score-guessing screens by the
// names their openers use: the guess screen's nib
// ("GuessScoreNumberViewController"), the prediction card's scene
// ("SharePredictScoreVC" in "Sports") and the prediction panel's nib.
// Called from the app's screen registration; tests call it in set-up.
#pragma once

void registerPredictScreens();
