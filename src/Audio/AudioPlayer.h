// AudioPlayer: the app's one shared audio player.
//
// Holds the media player that the audio screens play through. For now it
// carries what the shell reads and does: whether audio plays (a rate other
// than 0 and no error), a direct pause, and a resume that never plays over
// a video. Main thread only.
#pragma once

#include "kit/playback/Player.h"

class AudioPlayer {
public:
    static AudioPlayer& shared();

    // The media player in use; none before the first item.
    kit::PlayerPtr player;

    bool isPlaying() const;
    void pause();
    // Resumes only while the video player is hidden; with a video on screen
    // it pauses instead and logs "force-pause-audio-vid-inplay".
    void play();
};
