/*
 * Reads channels from two sources and turns both into RadioItem values: JSON arrays in the bundle,
 * through loadBundleJSONArray and parseRadioItem, and rows of the object store, through fetchRows
 * and recordToRadioItem. Bundle lists are filtered or searched and then sorted by priority, while
 * stored lists keep the updateTime order of their fetch. Writes go the other way: insertChannel
 * fills a row through setRecordValues and save commits it. Each store method asks StoreAccess for
 * the context anew and gives up with false, nullopt or a plain return when there is none.
 */
#include "Radio/RadioModel.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/LenientJson.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreAccess.h"
#include "kit/base/Bundle.h"
#include "kit/base/Checks.h"
#include "kit/base/Date.h"
#include "kit/base/Log.h"
#include "kit/base/TextCase.h"
#include "kit/data/ObjectContext.h"

#include <cstdint>
#include <limits>

using kit::FetchRequest;
using kit::Json;
using kit::ManagedObject;
using kit::Predicate;

namespace {

using Rows = std::vector<std::shared_ptr<ManagedObject>>;

// Tests the type before the key, so a record that is a number or a text counts as lacking the key.
// Callers rely on this before they index the record.
bool hasKey(const Json& record, const char* key) { return record.is_object() && record.contains(key); }

// Keeps a failed fetch apart from one that found nothing: the first gives nullopt, the second an
// empty vector.
std::optional<Rows> fetchRows(kit::ObjectContext& context, const FetchRequest& request)
{
    auto rows = context.fetch(request);
    if (!rows)
        return std::nullopt;
    return std::move(*rows);
}

// The query shared by favourites and history: the entity name picks the table, and the match is on
// channelID alone, so a changed name or address still finds the same channel.
FetchRequest channelRows(const char* entity, const std::string& channelID)
{
    return FetchRequest(entity).where(Predicate::equal("channelID", channelID));
}

// Saves; a refused save is already rolled back by the context.
bool save(kit::ObjectContext& context)
{
    // The context returns an error when the save fails and nothing when it succeeds, so a value
    // here means failure.
    if (auto error = context.save()) {
        KIT_LOG_INFO() << "Error " << error->message;
        return false;
    }
    return true;
}

// Keeps the order of the rows, so the sort chosen in the fetch request is the order the caller
// sees.
std::vector<RadioItem> itemsFromRows(const Rows& rows)
{
    std::vector<RadioItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows)
        items.push_back(RadioModel::recordToRadioItem(*row));
    return items;
}

// A new row of the entity filled from the item, or null when the store has
// no such entity.
std::shared_ptr<ManagedObject> insertChannel(kit::ObjectContext& context, const char* entity, const RadioItem& item,
    kit::Date time)
{
    auto row = context.insert(entity);
    if (!row) {
        KIT_LOG_INFO() << "Error entity nil";
        return nullptr;
    }
    RadioModel::setRecordValues(*row, item);
    // Set apart from the other attributes because setRecordValues leaves the time out. The row is
    // only pending at this point: the caller still has to save.
    row->setValue("updateTime", time);
    return row;
}

} // namespace

std::vector<Json> RadioModel::loadBundleJSONArray(const std::string& name)
{
    auto text = kit::Bundle::main().contents(name, "json");
    if (!text)
        return {};
    auto document = kit::parseJson(*text);
    if (!document) {
        KIT_LOG_INFO() << "fail";
        return {};
    }
    // Valid JSON of another shape, such as a single object, ends as an empty list without a log
    // line.
    if (!document->is_array())
        return {};
    return document->get<std::vector<Json>>();
}

std::vector<Json> RadioModel::ukChannelsJSON() { return loadBundleJSONArray("ukchannels"); }
std::vector<Json> RadioModel::sportsChannelsJSON() { return loadBundleJSONArray("sports"); }
std::vector<Json> RadioModel::popMusicChannelsJSON() { return loadBundleJSONArray("popmusic"); }

// Maps the file's key names to the item's: "objectId" becomes channelID, "title" channelName and
// "link" channelUrl.
RadioItem RadioModel::parseRadioItem(const Json& record)
{
    RadioItem item;
    item.frequency = LenientJson::text(record, "frequency");
    item.channelID = LenientJson::text(record, "objectId");
    item.channelName = LenientJson::text(record, "title");
    item.channelUrl = LenientJson::text(record, "link");
    item.priority = LenientJson::integer(record, "priority");
    item.channelImageUrl = LenientJson::text(record, "image");
    item.channelContent.clear();
    return item;
}

// The nullopt test looks at the file before filtering, so a filter that matches nothing gives an
// empty list instead. With isHotOnly set, both isHot and kind are ignored.
std::optional<std::vector<RadioItem>> RadioModel::getUKChannels(bool isFilter, bool isHotOnly, bool isHot,
    const std::string& kind)
{
    auto records = ukChannelsJSON();
    if (records.empty())
        return std::nullopt;
    KIT_LOG_INFO() << "Number of items is: " << records.size();
    std::vector<RadioItem> items;
    for (const auto& record : records) {
        bool keep = true;
        // Presence of the key is enough: a record with "isHot" set to false passes too.
        if (isFilter && isHotOnly)
            keep = hasKey(record, "isHot");
        else if (isFilter)
            keep = hasKey(record, "kind") && record["kind"].is_string() && record["kind"].get<std::string>() == kind
                && (!isHot || hasKey(record, "isHot"));
        if (keep)
            items.push_back(parseRadioItem(record));
    }
    sortRadioItemsByPriority(items);
    return items;
}

// Gathers matches from three files in turn and sorts them together at the end. Only an empty US
// list stops the search; if one of the other two files is missing, it just adds nothing.
std::optional<std::vector<RadioItem>> RadioModel::searchChannels(const std::string& keyword)
{
    auto usChannels = loadBundleJSONArray(usChannelsFile);
    if (usChannels.empty())
        return std::nullopt;
    std::vector<RadioItem> items;
    auto search = [&](const std::vector<Json>& records) {
        // The two tests are joined by "or", so a record whose title and frequency both match is
        // added once.
        for (const auto& record : records)
            if (kit::containsIgnoringCase(LenientJson::text(record, "title"), keyword)
                || kit::containsIgnoringCase(LenientJson::text(record, "frequency"), keyword))
                items.push_back(parseRadioItem(record));
    };
    search(usChannels);
    search(ukChannelsJSON());
    search(popMusicChannelsJSON());
    sortRadioItemsByPriority(items);
    return items;
}

// Counts before inserting, which keeps a repeated like from adding a second row. A failed count
// stops here, since it cannot tell whether the channel is already stored.
bool RadioModel::addFavourite(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return false;
    auto existing = context->count(channelRows(RadioFavouriteModel::radioFavourite, item.channelID));
    if (!existing) {
        AnaEvent::logEvent(AnalyticsActions::coreDataError);
        return false;
    }
    // Already a favourite: nothing is written, so updateTime and with it the channel's place in
    // the list stay the same.
    if (*existing > 0)
        return true;
    if (!insertChannel(*context, RadioFavouriteModel::radioFavourite, item, kit::Date::now()))
        return false;
    if (!save(*context))
        return false;
    KIT_LOG_INFO() << item.channelName;
    return true;
}

// Deletes whatever rows match and saves once, so the removal of several rows succeeds or fails as
// a whole.
bool RadioModel::removeFavourite(const std::string& channelID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return false;
    auto rows = fetchRows(*context, channelRows(RadioFavouriteModel::radioFavourite, channelID));
    if (!rows) {
        AnaEvent::logEvent(AnalyticsActions::coreDataError);
        return false;
    }
    if (rows->empty())
        return false;
    KIT_LOG_INFO() << channelID;
    for (const auto& row : *rows)
        context->deleteObject(row);
    return save(*context);
}

// Ascending updateTime puts the channel liked first at the top; priority plays no part in this
// order.
std::optional<std::vector<RadioItem>> RadioModel::getFavouriteChannels()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return std::nullopt;
    auto rows = fetchRows(*context, FetchRequest(RadioFavouriteModel::radioFavourite).sortedBy("updateTime", true));
    if (!rows) {
        KIT_LOG_INFO() << "error";
        return std::nullopt;
    }
    return itemsFromRows(*rows);
}

bool RadioModel::isFavouriteChannel(const std::string& channelID)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return false;
    // Counting is enough here, so no row has to be fetched or converted.
    auto count = context->count(channelRows(RadioFavouriteModel::radioFavourite, channelID));
    if (!count) {
        AnaEvent::logEvent(AnalyticsActions::coreDataError);
        return false;
    }
    return *count > 0;
}

bool RadioModel::addHistory(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return false;
    // Taken once, so that each row touched by this call gets the same time.
    const auto now = kit::Date::now();
    auto rows = fetchRows(*context, channelRows(RadioFavouriteModel::history, item.channelID));
    if (!rows)
        AnaEvent::logEvent(AnalyticsActions::coreDataError);
    if (rows && !rows->empty()) {
        // Only the time is renewed. Name, image and address keep the values stored when the row
        // was inserted.
        for (const auto& row : *rows)
            row->setValue("updateTime", now);
    } else if (!insertChannel(*context, RadioFavouriteModel::history, item, now)) {
        return false;
    }
    return save(*context);
}

std::optional<std::vector<RadioItem>> RadioModel::getHistoryChannel()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return std::nullopt;
    // Descending, the reverse of the favourites: the channel heard last comes first.
    auto rows = fetchRows(*context, FetchRequest(RadioFavouriteModel::history).sortedBy("updateTime", false));
    if (!rows) {
        KIT_LOG_INFO() << "error getHistoryChannel";
        return std::nullopt;
    }
    return itemsFromRows(*rows);
}

void RadioModel::showHistoryChannel()
{
    KIT_ASSERT_MAIN_THREAD();
    auto context = StoreAccess::viewContext();
    if (!context)
        return;
    auto rows = fetchRows(*context, FetchRequest(RadioFavouriteModel::history).sortedBy("updateTime", true));
    if (!rows) {
        KIT_LOG_INFO() << "error getHistoryChannel";
        return;
    }
    // A row without a name prints an empty line instead of being skipped.
    for (const auto& row : *rows)
        KIT_LOG_INFO() << row->text("channelName").value_or("");
    if (!rows->empty())
        KIT_LOG_INFO() << "show OK";
}

// Fills the record without saving it. An attribute added here also needs a line in
// recordToRadioItem if it is to be read back.
void RadioModel::setRecordValues(ManagedObject& record, const RadioItem& item)
{
    record.setValue("channelName", item.channelName);
    record.setValue("channelID", item.channelID);
    record.setValue("channelImageUrl", item.channelImageUrl);
    record.setValue("channelUrl", item.channelUrl);
    record.setValue("channelContent", item.channelContent);
    record.setValue("frequency", item.frequency);
    // The column is 16 bits wide; channel priorities are small.
    record.setValue("priority",
        std::clamp<long long>(item.priority, std::numeric_limits<std::int16_t>::min(),
            std::numeric_limits<std::int16_t>::max()));
}

// Missing attributes become an empty text or 0, so an incomplete row still gives a usable item.
RadioItem RadioModel::recordToRadioItem(const ManagedObject& record)
{
    RadioItem item;
    item.frequency = record.text("frequency").value_or("");
    item.channelID = record.text("channelID").value_or("");
    item.channelName = record.text("channelName").value_or("");
    item.channelUrl = record.text("channelUrl").value_or("");
    item.priority = record.integer("priority").value_or(0);
    item.channelImageUrl = record.text("channelImageUrl").value_or("");
    return item;
}
