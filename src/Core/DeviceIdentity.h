// DeviceIdentity: what the device says about itself in user-activity records.
//
// One process-wide instance, main queue only. The device id stays empty until
// the stored device key is loaded into it, the name until someone sets it.
// The country code falls back to the language code and then to "en" the
// first time it is needed, and that answer is kept.
#pragma once

#include <optional>
#include <string>

class DeviceIdentity {
public:
    static DeviceIdentity& shared();
    // Back to the state of a fresh launch.
    static void reset();

    // The country code, else the language code, else "en"; stored back.
    std::string resolvedCountryCode();

    std::string currentDeviceID;
    std::string currentDeviceName;
    std::optional<std::string> currentLanguageCode;
    std::optional<std::string> countryCode;
};
