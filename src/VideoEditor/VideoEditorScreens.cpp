/*
 * Registers the editor's nibs first and then the scene of each of its five screens; a later nib
 * registration by a screen's own loadView returns at once.
 */
#include "VideoEditor/VideoEditorScreens.h"

#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/VideoEditorHomeVC.h"
#include "VideoEditor/VideoFilesVC.h"
#include "VideoEditor/VideoEditorNibs.h"

void registerVideoEditorScreens()
{
    registerVideoEditorNibs();
    MakeScoreVideoVC::registerScene();
    ChooseMatchesVC::registerScene();
    MatchSlideShowVC::registerScene();
    VideoFilesVC::registerScene();
    VideoEditorHomeVC::registerScene();
}
