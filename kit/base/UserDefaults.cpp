/*
 * Keeps preferences as one JSON object in memory and saves the whole object after each change. A
 * new value passes through store(), which checks its text, then changed(), which asserts the main
 * thread, then synchronize(), which writes the file or finds that it need not. The scalar getters
 * convert loosely between booleans, numbers and text. JSON has no bytes or dates, so these are
 * wrapped in small tagged objects. The record of what each file holds is shared by all stores in
 * the process.
 */
#include "kit/base/UserDefaults.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/TextUnits.h"

#include <map>
#include <memory>

#include <sys/stat.h>

namespace kit {

namespace {
// Made by the first standard() call. resetStandard() destroys it, so references taken earlier must
// not be used after that.
std::unique_ptr<UserDefaults> g_standard;

const char* kTypeKey = "$kit-type";

// Per file, the text the store last wrote to it or read from it, and the
// file as it was then: a store whose text is that, on a file no one
// replaced or changed since, does not write it again.
struct Written {
    std::string text;
    // A file renamed over this one brings another inode; an edit in place moves the status-change
    // time below, which programs cannot set back as they can the modification time.
    ino_t inode = 0;
    timespec changed {};
};

std::map<std::filesystem::path, Written>& writtenFiles()
{
    static std::map<std::filesystem::path, Written> files; // main thread only, as the stores
    return files;
}

std::optional<Written> fileState(const std::filesystem::path& file, std::string text)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return Written { std::move(text), status.st_ino, status.st_ctim };
}

bool holdsText(const std::filesystem::path& file, const std::string& text)
{
    auto found = writtenFiles().find(file);
    if (found == writtenFiles().end() || found->second.text != text)
        return false;
    auto now = fileState(file, {});
    return now && now->inode == found->second.inode && now->changed.tv_sec == found->second.changed.tv_sec
        && now->changed.tv_nsec == found->second.changed.tv_nsec;
}

// If the file cannot be examined its record is dropped, so the next synchronize() writes instead
// of relying on an old one.
void noteText(const std::filesystem::path& file, std::string text)
{
    if (auto state = fileState(file, std::move(text)))
        writtenFiles()[file] = std::move(*state);
    else
        writtenFiles().erase(file);
}

Json tagged(const char* type, Json value)
{
    // Two pairs that each begin with a string make the JSON library build an object, not an array:
    // {"$kit-type": "date", "value": 0.0}.
    return Json { { kTypeKey, type }, { "value", std::move(value) } };
}

// Every key and text inside `value`, at any depth, is UTF-8.
bool holdsOnlyUtf8(const Json& value)
{
    if (value.is_string())
        return isValidUtf8(value.get_ref<const std::string&>());
    if (value.is_object()) {
        for (const auto& [key, inner] : value.items())
            if (!isValidUtf8(key) || !holdsOnlyUtf8(inner))
                return false;
    } else if (value.is_array()) {
        for (const auto& inner : value)
            if (!holdsOnlyUtf8(inner))
                return false;
    }
    return true;
}

bool isTagged(const Json& v, const char* type)
{
    // contains() comes before [] because a const object must not be indexed with a key it lacks.
    return v.is_object() && v.contains(kTypeKey) && v[kTypeKey] == type && v.contains("value");
}

std::string base64Encode(const std::string& in)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned val = 0;
    // The number of bits waiting in `val`, less 6, so six are ready once it reaches 0. The byte
    // 'A' (65) makes it 2: 65 >> 2 is 16, 'Q', and two bits stay behind.
    int bits = -6;
    for (unsigned char c : in) {
        val = (val << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(table[(val >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    // Leftover bits are filled up with zeros on the right: after 'A', `bits` is -4 and ((65 << 8)
    // >> 4) & 63 is 16, another 'Q', which the padding turns into "QQ==".
    if (bits > -6)
        out.push_back(table[((val << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4)
        out.push_back('=');
    return out;
}

std::optional<std::string> base64Decode(const std::string& in)
{
    auto decodeChar = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned val = 0;
    // Here it is the waiting bits less 8. "QQ==" gives 16 twice, so `val` is 1040 and `bits` 4,
    // and 1040 >> 4 is 65, 'A'.
    int bits = -8;
    for (char c : in) {
        if (c == '=')
            break;
        int d = decodeChar(c);
        // Any other character, a space or line break included, fails the whole text.
        if (d < 0)
            return std::nullopt;
        val = (val << 6) + static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}
}

UserDefaults& UserDefaults::standard()
{
    if (!g_standard)
        g_standard = std::make_unique<UserDefaults>(AppPaths::preferences() / "defaults.json");
    return *g_standard;
}

void UserDefaults::resetStandard() { g_standard.reset(); }

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    load();
}

void UserDefaults::load()
{
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec))
        return;
    auto text = readFile(m_file);
    auto parsed = text ? parseJson(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        KIT_LOG_ERROR() << "UserDefaults: " << m_file.string() << " is not a readable defaults store; starting empty";
        m_values = Json::object();
        synchronize();
        return;
    }
    m_values = std::move(*parsed);
    try {
        // The record holds the form dump() gives, not the file's own bytes, because synchronize()
        // compares dumps. A file laid out differently but with the same values is thus not
        // rewritten.
        noteText(m_file, m_values.dump());
    } catch (const Json::exception&) {
        writtenFiles().erase(m_file);
    }
}

bool UserDefaults::hasKey(const std::string& key) const { return m_values.contains(key); }

std::optional<Json> UserDefaults::object(const std::string& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number())
        return v->get<double>() != 0;
    if (v->is_string()) {
        auto s = v->get<std::string>();
        // Only these spellings count as true: "True" and "2" give false, though the number 2 gives
        // true.
        return s == "1" || s == "true" || s == "YES" || s == "yes" || s == "TRUE";
    }
    return false;
}

long long UserDefaults::integerForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v)
        return 0;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    // Taken before the general number case, since a double cannot hold every integer beyond 2^53.
    if (v->is_number_integer())
        return v->get<long long>();
    // Drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    if (v->is_number())
        return static_cast<long long>(v->get<double>());
    if (v->is_string()) {
        try {
            // stoll reads a leading number, so "12px" gives 12 and "3.9" gives 3. It throws when
            // there is none or it does not fit, which becomes 0.
            return std::stoll(v->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v)
        return 0;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        try {
            return std::stod(v->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v)
        return std::nullopt;
    if (v->is_string())
        return v->get<std::string>();
    // The platform answers numbers as their text.
    if (v->is_number_integer())
        return std::to_string(v->get<long long>());
    if (v->is_number())
        return v->dump();
    return std::nullopt;
}

std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const
{
    auto v = object(key);
    // isTagged() must come first: `v` is not const, so [] would insert a missing "value" or throw
    // on a value that is not an object.
    if (!v || !isTagged(*v, "data") || !(*v)["value"].is_string())
        return std::nullopt;
    return base64Decode((*v)["value"].get<std::string>());
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v || !isTagged(*v, "date") || !(*v)["value"].is_number())
        return std::nullopt;
    return Date { (*v)["value"].get<double>() };
}

std::optional<Json> UserDefaults::arrayForKey(const std::string& key) const
{
    auto v = object(key);
    if (!v || !v->is_array())
        return std::nullopt;
    return v;
}

std::optional<Json> UserDefaults::dictionaryForKey(const std::string& key) const
{
    // Tagged data and dates are objects too, so any object with the type key is held back here.
    auto v = object(key);
    if (!v || !v->is_object() || v->contains(kTypeKey))
        return std::nullopt;
    return v;
}

bool UserDefaults::setBool(const std::string& key, bool value) { return store(key, value); }
bool UserDefaults::setInteger(const std::string& key, long long value) { return store(key, value); }
bool UserDefaults::setDouble(const std::string& key, double value) { return store(key, value); }
bool UserDefaults::setString(const std::string& key, const std::string& value) { return store(key, value); }
bool UserDefaults::setData(const std::string& key, const std::string& bytes) { return store(key, tagged("data", base64Encode(bytes))); }
bool UserDefaults::setDate(const std::string& key, Date date) { return store(key, tagged("date", date.secondsSince1970)); }

bool UserDefaults::setObject(const std::string& key, const Json& value)
{
    if (value.is_null()) {
        removeObject(key);
        return true;
    }
    return store(key, value);
}

bool UserDefaults::store(const std::string& key, Json value)
{
    // The file is JSON, which holds only UTF-8 text: a key or text from
    // outside that is not (a file name of raw bytes) is refused here rather
    // than making every later save fail.
    if (!isValidUtf8(key) || !holdsOnlyUtf8(value)) {
        KIT_LOG_ERROR() << "UserDefaults: refused a value for a key or with text that is not UTF-8";
        return false;
    }
    m_values[key] = std::move(value);
    // A failed save is only logged: the value stays in memory, true is still returned, and the
    // next synchronize() tries again.
    changed();
    return true;
}

void UserDefaults::removeObject(const std::string& key)
{
    // erase() gives the number of entries removed, so an unknown key causes no save.
    if (m_values.erase(key))
        changed();
}

void UserDefaults::changed()
{
    // Every write comes through here; the values are not shared across threads.
    KIT_ASSERT_MAIN_THREAD();
    synchronize();
}

bool UserDefaults::synchronize()
{
    std::string text;
    try {
        text = m_values.dump();
    } catch (const Json::exception& error) {
        KIT_LOG_ERROR() << "UserDefaults: cannot write " << m_file.string() << ": " << error.what();
        return false;
    }
    // Every change is written through already: a file that holds this text
    // is not written again (a rename over it waits on the disk).
    if (holdsText(m_file, text))
        return true;
    if (!writeFileAtomically(m_file, text)) {
        writtenFiles().erase(m_file);
        KIT_LOG_ERROR() << "UserDefaults: cannot write " << m_file.string();
        return false;
    }
    // Noted only after the write, so that the record carries the inode and time of the file now in
    // place.
    noteText(m_file, std::move(text));
    return true;
}

} // namespace kit
