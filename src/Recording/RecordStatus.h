// RecordStatus: the states of the record panel.
#pragma once

#include <cstdint>
#include <optional>

enum class RecordStatus : uint8_t { inactive = 0, listening = 1, recording = 2, processingRecording = 3, recorded = 4 };

// nullopt above 4.
inline std::optional<RecordStatus> recordStatusFromRaw(uint8_t raw)
{
    if (raw > 4)
        return std::nullopt;
    return static_cast<RecordStatus>(raw);
}
