/*
 * Holds one process-wide record, created on first use, whose country code is settled lazily.
 */
#include "Core/DeviceIdentity.h"

#include "kit/base/SingletonResets.h"

DeviceIdentity& DeviceIdentity::shared()
{
    static DeviceIdentity identity;
    return identity;
}

void DeviceIdentity::reset() { shared() = DeviceIdentity(); }

std::string DeviceIdentity::resolvedCountryCode()
{
    // Once stored, a later change of currentLanguageCode no longer alters the answer; reset()
    // does.
    if (!countryCode)
        countryCode = currentLanguageCode.value_or("en");
    return *countryCode;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetDeviceIdentity { &DeviceIdentity::reset };
