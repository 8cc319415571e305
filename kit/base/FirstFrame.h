// FirstFrame: work that can wait for the app's first frame (opening the
// network libraries and their TLS chain, say) holds back until it is drawn,
// so it does not compete with the launch for the processor and the dynamic
// loader. A host that is about to draw closes the gate while the app starts
// and opens it with its first frame (or when it goes without one); without
// such a host the gate is open.
//
// Such work must not run while the process exits: exit tears down the
// libraries it is setting up. So it is admitted through the gate and reports
// when it is done, and a program that is about to end says so first:
// nothing is admitted after that, and what was admitted is waited for.
#pragma once

#include <condition_variable>
#include <mutex>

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

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    bool m_ending = false;
    int m_admitted = 0;
};

// The process's gate.
FirstFrameGate& firstFrame();

} // namespace kit
