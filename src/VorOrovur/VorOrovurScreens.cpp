/*
 * Runs each audio tool's own static registration in one place; a new screen has to be added to
 * this list before it can be opened by identifier.
 */
#include "VorOrovur/VorOrovurScreens.h"

#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/AudioMixViewCell.h"
#include "VorOrovur/ExtractAudioVC.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "VorOrovur/MixAudioViewController.h"
#include "VorOrovur/PlaySoundsViewController.h"
#include "VorOrovur/SoundEditorVC.h"

void registerVorOrovurScreens()
{
    SoundEditorVC::registerScene();
    PlaySoundsViewController::registerScene();
    ImportAudioViewController::registerScene();
    AudioListViewController::registerScene();
    AudioJoinerViewController::registerScene();
    MixAudioViewController::registerScene();
    AudioMixViewCell::registerNib();
    ExtractAudioVC::registerScene();
    // No header here is named after this class; its declaration arrives through one of the
    // includes above.
    MediaFormatView::registerNibs();
}
