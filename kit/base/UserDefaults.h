// UserDefaults: small typed settings that survive restarts.
//
// Values are booleans, integers, doubles, texts, data, dates, arrays and
// dictionaries. "Absent" is distinct from a stored false or 0: use
// object()/hasKey() to tell them apart; the typed readers return the
// platform's zero value for an absent key. Each change is written through to
// Library/Preferences/defaults.json atomically (temporary file, then rename),
// so a crash never leaves half a file. A file that cannot be read as a
// defaults store is reported on stderr and replaced by an empty store.
// Keys and texts must be UTF-8: a setter given a key or a value (at any
// depth) that is not is refused with a logged error and returns false,
// leaving the store as it was; a save never throws.
//
// Main-thread type: call it from the main queue.
#pragma once

#include "kit/base/Date.h"
#include "kit/base/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

class UserDefaults {
public:
    // The app's store under the current app home.
    static UserDefaults& standard();
    // Forgets the standard store so the next standard() reloads it from the
    // (possibly new) app home; tests call it between cases.
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);

    bool hasKey(const std::string& key) const;
    // The stored value as JSON (data and dates in their tagged form).
    std::optional<Json> object(const std::string& key) const;

    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<std::string> dataForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<Json> arrayForKey(const std::string& key) const;
    std::optional<Json> dictionaryForKey(const std::string& key) const;

    // Each returns false when it refused the key or value.
    bool setBool(const std::string& key, bool);
    bool setInteger(const std::string& key, long long);
    bool setDouble(const std::string& key, double);
    bool setString(const std::string& key, const std::string&);
    bool setData(const std::string& key, const std::string& bytes);
    bool setDate(const std::string& key, Date);
    // Arrays, dictionaries and plain values; null removes the key.
    bool setObject(const std::string& key, const Json&);
    void removeObject(const std::string& key);

    // Writes the store now; returns false when the file could not be written.
    bool synchronize();
    const std::filesystem::path& file() const { return m_file; }

private:
    void load();
    bool store(const std::string& key, Json value);
    void changed();
    std::filesystem::path m_file;
    Json m_values = Json::object();
};

} // namespace kit
