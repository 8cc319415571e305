// PlayerControlDelegate: how the control overlay reaches the player's frame.
//
// The overlay keeps no playback state; its play, seek and timer buttons go
// here (the container adopts it). Main thread only.
#pragma once

class PlayerControlDelegate {
public:
    virtual ~PlayerControlDelegate() = default;
    // Seeks to the slider's value, in seconds.
    virtual void seekFromSlider(float value) = 0;
    virtual void togglePlayPause() = 0;
    // Five seconds forward or back.
    virtual void stepSeek(bool forward) = 0;
    virtual void toggleTimerView() = 0;
};
