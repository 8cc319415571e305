/*
 * Gathers the theme colours and the target file before any drawing starts, then leaves the work to
 * the renderer, whose callback writes the picture.
 */
#include "VorOrovur/MediaHelper/WaveformPicture.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/Queue.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/ui/Screen.h"

void saveWaveformPicture(const std::filesystem::path& audioFile, const std::string& name, kit::QueuePtr answerQueue,
    const std::string& failureEvent)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    // Both colours are dereferenced below, so a theme lacking either ends here, without the
    // failure event.
    if (!theme.highlightColor || !theme.bgColorNavigationBar)
        return;
    kit::WaveformImageRenderer::Configuration configuration;
    configuration.size = { screenBounds().width() - 10, 70 };
    configuration.waveColor = *theme.highlightColor;
    configuration.backgroundColor = *theme.bgColorNavigationBar;
    configuration.scale = kit::Screen::main().scale();
    // The file is chosen now: the picture belongs beside today's files even
    // if the documents folder changes while it is drawn.
    auto file = sharedMediaHelper().imageFile(name);
    if (!file)
        return;
    // The callback owns copies of the path and the event name, because it may run after this
    // function has returned.
    kit::WaveformImageRenderer::render(audioFile.string(), configuration,
        [file = *file, failureEvent](kit::ImagePtr image) {
            if (image)
                MediaHelper::writeImage(*image, file);
            else if (!failureEvent.empty())
                AnaEvent::logEvent(failureEvent);
        },
        std::move(answerQueue));
}
