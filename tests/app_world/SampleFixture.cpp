/*
 * Takes the sample media folder from the KICKMORA_SAMPLE_MEDIA macro, fixed at compile time.
 */
#include "SampleFixture.h"

std::filesystem::path SampleFixture::mediaFolder() { return KICKMORA_SAMPLE_MEDIA; }
