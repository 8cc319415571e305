// FirstFrame: work that can wait for the app's first frame (opening the
// network libraries and their TLS chain, say) holds back until it is drawn,
// so it does not compete with the launch for the processor and the dynamic
// loader. A host that is about to draw closes the gate while the app starts
// and opens it with its first frame (or when it goes without one); without
// such a host the gate is open.
//
// Main-thread work that nobody can need before the first frame is on
// screen (building a screen no one can open yet) waits for it too
// (afterShown), and runs on the main thread once the host has shown it.
//
// Such work must not run while the process exits: exit tears down the
// libraries it is setting up. So it is admitted through the gate and reports
// when it is done, and a program that is about to end says so first:
// nothing is admitted after that, and what was admitted is waited for.
#pragma once

#include "kit/base/OnceCallback.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kit {

class FirstFrameGate {
public:
    // The host: a first frame is coming.
    void expect();
    // The host: the first frame is drawn, or none will be.
    void drawn();
    // Whether the first frame is drawn, or none is coming (any thread).
    bool isOpen();

    // Blocks until the first frame is drawn, or `limitSeconds` pass, then
    // admits the work (true) unless the program is ending (false: do not
    // start it). An admitted work calls done() when it ends. Not on the main
    // thread, which draws the frame.
    bool admit(double limitSeconds);
    void done();

    // The program, before it returns from main: it is ending. Opens the
    // gate, admits nothing more and waits until admitted work is done.
    void ending();

    // Main thread: runs `work` at once when no first frame is coming or it
    // was shown, else keeps it for shown(), in the order given.
    void afterShown(OnceCallback<void()> work);
    // The host, on the main thread, once the first frame is on screen (it
    // may call this after every frame): runs the work kept for it.
    void shown();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    bool m_ending = false;
    int m_admitted = 0;
    bool m_showing = false; // a first frame is expected and not yet shown
    std::vector<OnceCallback<void()>> m_afterShown;
};

// The process's gate.
FirstFrameGate& firstFrame();

} // namespace kit
