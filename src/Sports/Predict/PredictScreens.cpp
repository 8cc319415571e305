/*
 * Hands each score-guessing screen's registration to the class itself, so names and factories stay
 * with their classes.
 */
#include "Sports/Predict/PredictScreens.h"

#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/PredictScoreView.h"
#include "Sports/Predict/SharePredictScoreVC.h"

void registerPredictScreens()
{
    GuessScoreNumberViewController::registerNib();
    SharePredictScoreVC::registerScene();
    PredictScoreView::registerNib();
}
