#include "Core/DeviceIdentity.h"

DeviceIdentity& DeviceIdentity::shared()
{
    static DeviceIdentity identity;
    return identity;
}

void DeviceIdentity::reset() { shared() = DeviceIdentity(); }

std::string DeviceIdentity::resolvedCountryCode()
{
    if (!countryCode)
        countryCode = currentLanguageCode.value_or("en");
    return *countryCode;
}
