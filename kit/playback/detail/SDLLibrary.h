// SDL2 (the window and the audio devices) reached through a table filled
// when SDL is first used: a headless run, and a launch before any sound,
// then loads neither SDL nor the display and sound-server libraries it
// pulls in. Include in place of <SDL.h>; each name below then calls
// through the table, so the code reads as plain SDL. A function the code
// starts to call goes in the list (the link fails until it is).
#pragma once

#include <SDL.h>

namespace kit::playback_detail {

#define KIT_SDL_FUNCTIONS(X) \
    X(SDL_ClearQueuedAudio) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_DequeueAudio) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_free) \
    X(SDL_GetClipboardText) \
    X(SDL_GetCurrentAudioDriver) \
    X(SDL_GetCurrentDisplayMode) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError) \
    X(SDL_GetMouseState) \
    X(SDL_GetNumAudioDevices) \
    X(SDL_GetQueuedAudioSize) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_GetWindowSize) \
    X(SDL_Init) \
    X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_QueueAudio) \
    X(SDL_Quit) \
    X(SDL_QuitSubSystem) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_SetClipboardText) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowMessageBox) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UpdateTexture)

struct SDLFunctions {
#define KIT_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_SDL_FUNCTIONS(KIT_SDL_MEMBER)
#undef KIT_SDL_MEMBER
};

// Loads SDL on the first call (from any thread); a missing library or
// function ends the program with a message, as a failed link would.
const SDLFunctions& sdl();

// Fills every member with what `find` gives for its name (used by sdl();
// here, before the names become calls through the table).
template <typename Find>
void fillSDLFunctions(SDLFunctions& functions, Find&& find)
{
#define KIT_SDL_FILL(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    KIT_SDL_FUNCTIONS(KIT_SDL_FILL)
#undef KIT_SDL_FILL
}

} // namespace kit::playback_detail

#define SDL_ClearQueuedAudio (::kit::playback_detail::sdl().SDL_ClearQueuedAudio)
#define SDL_CloseAudioDevice (::kit::playback_detail::sdl().SDL_CloseAudioDevice)
#define SDL_CreateRenderer (::kit::playback_detail::sdl().SDL_CreateRenderer)
#define SDL_CreateTexture (::kit::playback_detail::sdl().SDL_CreateTexture)
#define SDL_CreateWindow (::kit::playback_detail::sdl().SDL_CreateWindow)
#define SDL_DequeueAudio (::kit::playback_detail::sdl().SDL_DequeueAudio)
#define SDL_DestroyRenderer (::kit::playback_detail::sdl().SDL_DestroyRenderer)
#define SDL_DestroyTexture (::kit::playback_detail::sdl().SDL_DestroyTexture)
#define SDL_DestroyWindow (::kit::playback_detail::sdl().SDL_DestroyWindow)
#define SDL_GetCurrentAudioDriver (::kit::playback_detail::sdl().SDL_GetCurrentAudioDriver)
#define SDL_GetCurrentDisplayMode (::kit::playback_detail::sdl().SDL_GetCurrentDisplayMode)
#define SDL_GetDisplayUsableBounds (::kit::playback_detail::sdl().SDL_GetDisplayUsableBounds)
#define SDL_GetError (::kit::playback_detail::sdl().SDL_GetError)
#define SDL_GetMouseState (::kit::playback_detail::sdl().SDL_GetMouseState)
#define SDL_GetNumAudioDevices (::kit::playback_detail::sdl().SDL_GetNumAudioDevices)
#define SDL_GetQueuedAudioSize (::kit::playback_detail::sdl().SDL_GetQueuedAudioSize)
#define SDL_GetRendererOutputSize (::kit::playback_detail::sdl().SDL_GetRendererOutputSize)
#define SDL_GetWindowSize (::kit::playback_detail::sdl().SDL_GetWindowSize)
#define SDL_Init (::kit::playback_detail::sdl().SDL_Init)
#define SDL_InitSubSystem (::kit::playback_detail::sdl().SDL_InitSubSystem)
#define SDL_OpenAudioDevice (::kit::playback_detail::sdl().SDL_OpenAudioDevice)
#define SDL_PauseAudioDevice (::kit::playback_detail::sdl().SDL_PauseAudioDevice)
#define SDL_PollEvent (::kit::playback_detail::sdl().SDL_PollEvent)
#define SDL_QueueAudio (::kit::playback_detail::sdl().SDL_QueueAudio)
#define SDL_Quit (::kit::playback_detail::sdl().SDL_Quit)
#define SDL_QuitSubSystem (::kit::playback_detail::sdl().SDL_QuitSubSystem)
#define SDL_RenderClear (::kit::playback_detail::sdl().SDL_RenderClear)
#define SDL_RenderCopy (::kit::playback_detail::sdl().SDL_RenderCopy)
#define SDL_RenderPresent (::kit::playback_detail::sdl().SDL_RenderPresent)
#define SDL_SetClipboardText (::kit::playback_detail::sdl().SDL_SetClipboardText)
#define SDL_GetClipboardText (::kit::playback_detail::sdl().SDL_GetClipboardText)
#define SDL_free (::kit::playback_detail::sdl().SDL_free)
#define SDL_SetWindowTitle (::kit::playback_detail::sdl().SDL_SetWindowTitle)
#define SDL_ShowMessageBox (::kit::playback_detail::sdl().SDL_ShowMessageBox)
#define SDL_StartTextInput (::kit::playback_detail::sdl().SDL_StartTextInput)
#define SDL_StopTextInput (::kit::playback_detail::sdl().SDL_StopTextInput)
#define SDL_UpdateTexture (::kit::playback_detail::sdl().SDL_UpdateTexture)
