// Shutdown: the process's worker threads end before exit tears down what
// they use.
//
// Exit destroys statics and runs the libraries' own clean-ups (OpenSSL's,
// for one) while any thread still running would go on using them: a worker
// queue reading the clock, the network worker setting up TLS, a media
// reader posting to the main queue. So every program ends with shutdown()
// before main returns (kickmora's main, kit's test main, any other program
// that starts such work): it admits no more work held back for the first
// frame and waits for what was admitted, runs the stops that modules
// registered when they started a thread (the network workers, the players'
// readers), last registered first, then lets every worker queue finish the
// blocks due and ends its threads. Blocks posted afterwards never run (a
// sync() runs its block on the caller). Call it from the main thread, with
// the run loop no longer running; a second call does nothing.
#pragma once

#include <functional>

namespace kit {

// Registers a stop for shutdown(); from any thread. A stop registered
// during or after shutdown runs at once.
void atShutdown(std::function<void()> stop);
void shutdown();
// True once shutdown() has begun.
bool isShuttingDown();

} // namespace kit
