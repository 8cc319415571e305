#pragma once
// Work a program begins before its shared libraries' constructors, from its
// preinit array (KIT_BEGIN_BEFORE_LIBRARIES): the libraries are loaded and
// bound by then, and a thread begun there runs beside their constructors
// and the program's own.
//
// The C library makes the environment readable only in its own constructor,
// which runs after the preinit array: until then getenv finds nothing, in
// the function and in any thread it begins.

namespace kit {

// Makes `environment` (the third argument a preinit function is given)
// readable by getenv now; the C library sets the same a moment later.
void adoptEnvironmentEarly(char** environment);

} // namespace kit

// Runs `function` (void(int, char**, char**): argc, argv, the environment)
// from the program's preinit array. In a program's own source only: a
// shared library's preinit array is not run.
#define KIT_BEGIN_BEFORE_LIBRARIES(function) \
    __attribute__((section(".preinit_array"), used)) static void (*kitBeginBeforeLibraries_##function)(int, char**, char**) = function
