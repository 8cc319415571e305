// FirstFrame: work that can wait for the app's first frame (opening the
// network libraries and their TLS chain, say) holds back until it is drawn,
// so it does not compete with the launch for the processor and the dynamic
// loader. A host that is about to draw closes the gate while the app starts
// and opens it with its first frame (or when it goes without one); without
// such a host the gate is open.
#pragma once

namespace kit::first_frame {

// The host: a first frame is coming.
void expect();
// The host: the first frame is drawn, or none will be.
void drawn();
// Blocks until the first frame is drawn, or `limitSeconds` pass. Not on the
// main thread, which draws it.
void wait(double limitSeconds);

} // namespace kit::first_frame
