/*
 * Runs the sound menu's nib registration first, then the scene registration of the three screens,
 * with no condition or result.
 */
#include "Recording/RecordingScreens.h"

#include "Recording/RecordDetailVC.h"
#include "Recording/RecordListVC.h"
#include "Recording/RecordViewController.h"
#include "Recording/SoundMenuEditorView.h"

void registerRecordingScreens()
{
    SoundMenuEditorView::registerNibs();
    RecordViewController::registerScene();
    RecordDetailVC::registerScene();
    RecordListVC::registerScene();
}
