#include "VideoEditor/VideoEditorScreens.h"

#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/VideoEditorNibs.h"

void registerVideoEditorScreens()
{
    registerVideoEditorNibs();
    MakeScoreVideoVC::registerScene();
    ChooseMatchesVC::registerScene();
    MatchSlideShowVC::registerScene();
}
