// A run that is killed while it records: it records the given seconds of
// tone into the record view's take on a manual clock, prints how many it
// recorded, and waits to be killed. Arguments: the app home, the seconds.
#include "Recording/Recording.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/playback/AudioCaptureSource.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    kit::AppPaths::setHome(argv[1]);
    kit::setClock(std::make_shared<kit::ManualClock>());
    kit::mainRunLoop().adoptCurrentThread();
    kit::AudioCaptureSource::setDefaultFactory([] { return kit::AudioCaptureSource::makeTone(440, 0.5); });
    auto recording = std::make_shared<Recording>("recording.m4a");
    auto error = recording->setupRecorder();
    if (!error)
        error = recording->record();
    if (error) {
        std::fprintf(stderr, "cannot record: %s\n", error->message.c_str());
        return 1;
    }
    kit::mainRunLoop().runFor(std::atof(argv[2]));
    std::printf("%.4f\n", recording->recorder()->currentTime());
    std::fflush(stdout);
    while (true)
        ::pause();
}
