/*
 * Finds when a calendar trigger next fires and converts it to and from JSON. Both conversions walk
 * the same table of field names, and a field that is not set has no key.
 */
#include "kit/services/CalendarTrigger.h"

namespace kit {

namespace {
// The order must match the pointers in fields(), because one index is used for both.
constexpr const char* fieldNames[] = { "year", "month", "day", "hour", "minute", "second", "weekday" };

std::optional<int>* fields(DateComponents& components, size_t index)
{
    std::optional<int>* all[] = { &components.year, &components.month, &components.day, &components.hour,
        &components.minute, &components.second, &components.weekday };
    return all[index];
}
}

std::optional<Date> CalendarTrigger::nextTriggerDate(Date after) const
{
    return Calendar::current().nextDate(after, dateComponents);
}

Json CalendarTrigger::toJson() const
{
    Json json = Json::object();
    // fields() hands out mutable pointers, so this const method works on a copy.
    auto copy = dateComponents;
    for (size_t index = 0; index < std::size(fieldNames); ++index)
        if (auto* field = fields(copy, index); field->has_value())
            json[fieldNames[index]] = **field;
    json["repeats"] = repeats;
    return json;
}

std::optional<CalendarTrigger> CalendarTrigger::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    CalendarTrigger trigger;
    for (size_t index = 0; index < std::size(fieldNames); ++index) {
        auto found = json.find(fieldNames[index]);
        if (found == json.end())
            continue;
        // One field of the wrong type, such as "hour": "9", rejects the whole trigger, while a
        // "repeats" that is not a boolean just reads as false.
        if (!found->is_number_integer())
            return std::nullopt;
        *fields(trigger.dateComponents, index) = found->get<int>();
    }
    auto repeats = json.find("repeats");
    trigger.repeats = repeats != json.end() && repeats->is_boolean() && repeats->get<bool>();
    return trigger;
}

} // namespace kit
