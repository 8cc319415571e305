/*
 * Exercises the stored defaults, file paths, whole-file reads, bundles, property lists and JSON
 * helpers against real files. The defaults tests share one pattern: write through
 * UserDefaults::standard(), call resetStandard(), then fetch standard() again, so that what is
 * read comes from the file and not from memory. Several tests damage, remove or rewrite that file
 * in between. The others check that bad names, paths and texts give an empty or false result.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"

#include <fstream>
#include <functional>

#include <sys/stat.h>

using namespace kit;

class StorageTest : public kit::testing::AppTest { };

TEST_F(StorageTest, DefaultsSurviveReloadAndKeepAbsentApartFromFalse)
{
    {
        // The scope keeps this reference from being used after resetStandard(); the store is
        // fetched afresh below.
        auto& d = UserDefaults::standard();
        d.setBool("hasShowInitApp", false);
        d.setInteger("PredictScoreKey", 13);
        d.setDouble("PlayTimeInBGKey", 5400.5);
        d.setString("name", "Kickmora ✓");
        // The length is given because the data starts with a zero byte; built from the literal
        // alone, the string would be empty.
        d.setData("blob", std::string("\0\x01\xff", 3));
        d.setDate("when", Date { 1590969600.25 });
        d.setObject("list", Json::array({ "a", 1 }));
        d.setObject("dict", Json { { "k", "v" } });
    }
    UserDefaults::resetStandard();
    auto& d = UserDefaults::standard();
    // boolForKey alone cannot tell a stored false from a missing key, so hasKey has to.
    EXPECT_TRUE(d.hasKey("hasShowInitApp"));
    EXPECT_FALSE(d.boolForKey("hasShowInitApp"));
    EXPECT_FALSE(d.hasKey("missing"));
    EXPECT_EQ(d.integerForKey("missing"), 0);
    EXPECT_EQ(d.integerForKey("PredictScoreKey"), 13);
    EXPECT_DOUBLE_EQ(d.doubleForKey("PlayTimeInBGKey"), 5400.5);
    EXPECT_EQ(d.stringForKey("name"), "Kickmora ✓");
    EXPECT_EQ(d.dataForKey("blob"), std::string("\0\x01\xff", 3));
    EXPECT_EQ(d.dateForKey("when"), Date { 1590969600.25 });
    EXPECT_EQ(d.arrayForKey("list"), Json::array({ "a", 1 }));
    EXPECT_EQ(d.dictionaryForKey("dict"), (Json { { "k", "v" } }));
    // A key that exists but holds another type gives nothing, as a missing one does.
    EXPECT_FALSE(d.dictionaryForKey("blob"));
    d.removeObject("name");
    EXPECT_FALSE(d.stringForKey("name"));
}

TEST_F(StorageTest, TruncatedDefaultsFileIsReplacedByAnEmptyStore)
{
    UserDefaults::standard().setString("a", "b");
    auto file = UserDefaults::standard().file();
    UserDefaults::resetStandard();
    auto text = *readFile(file);
    {
        std::ofstream out(file, std::ios::trunc);
        // Half of the text is no longer complete JSON, as after a write that was cut short.
        out << text.substr(0, text.size() / 2);
    }
    auto& d = UserDefaults::standard();
    EXPECT_FALSE(d.hasKey("a"));
    // An unreadable file must not leave the store unable to save: this write has to survive the
    // next reload.
    d.setString("c", "d");
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().stringForKey("c"), "d");
}

// Keys and texts from outside (a downloaded file's name) may hold bytes that
// are not UTF-8: such a write is refused, the store keeps working and what
// it held is still there after a restart.
TEST_F(StorageTest, DefaultsRefuseTextThatIsNotUtf8AndKeepSaving)
{
    // The literal is in two parts because a hex escape takes in every hex digit after it: joined
    // up, \xfe would swallow the "bad" that follows.
    const std::string bad = "\xff\xfe" "bad.mp3";
    struct Row {
        const char* what;
        std::function<bool(UserDefaults&)> write;
    };
    // The last three rows look almost like UTF-8: \xc3 opens a two-byte character that never ends,
    // \xc0\xaf spells "/" in two bytes where one is required, and \xed\xa0\x80 encodes U+D800,
    // half of a surrogate pair.
    const std::vector<Row> rows = {
        { "a key", [&](UserDefaults& d) { return d.setBool(bad, true); } },
        { "a text", [&](UserDefaults& d) { return d.setString("name", bad); } },
        { "a dictionary key", [&](UserDefaults& d) { return d.setObject("records", Json { { bad, "https://host/x" } }); } },
        { "a text deep inside", [&](UserDefaults& d) { return d.setObject("list", Json::array({ "a", Json::array({ bad }) })); } },
        { "a cut-off character", [&](UserDefaults& d) { return d.setString("name", "caf\xc3"); } },
        { "an overlong slash", [&](UserDefaults& d) { return d.setString("name", "\xc0\xaf"); } },
        { "a surrogate", [&](UserDefaults& d) { return d.setString("name", "\xed\xa0\x80"); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UserDefaults::resetStandard();
        auto& d = UserDefaults::standard();
        // Set before the bad write, so the row also shows that a refusal loses nothing already
        // held.
        d.setString("kept", "Kickmora ✓");
        EXPECT_FALSE(row.write(d));
        EXPECT_FALSE(d.hasKey(bad));
        EXPECT_EQ(d.stringForKey("name"), std::nullopt);
        EXPECT_FALSE(d.hasKey("records"));
        EXPECT_TRUE(d.synchronize());
        EXPECT_TRUE(d.setString("after", "still saved"));
        UserDefaults::resetStandard();
        EXPECT_EQ(UserDefaults::standard().stringForKey("kept"), "Kickmora ✓");
        EXPECT_EQ(UserDefaults::standard().stringForKey("after"), "still saved");
        // The file carries over from row to row. Left in place, "after" would let the next row
        // pass on a value saved by this one.
        UserDefaults::standard().removeObject("after");
    }
    // Data of any bytes is stored as data, not text.
    EXPECT_TRUE(UserDefaults::standard().setData("blob", bad));
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().dataForKey("blob"), bad);
}

TEST_F(StorageTest, SafeNameHelperRefusesHostileNames)
{
    // Covers the empty name, the folder itself, its parent, both kinds of slash, a zero byte and a
    // control character. The explicit vector of strings keeps the bytes after the zero.
    for (std::string bad : std::vector<std::string> { "", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3), "tab\there" })
        EXPECT_FALSE(AppPaths::documentPath(bad)) << bad;
    // Leading dots are fine as long as the whole name is not "." or "..".
    for (std::string good : std::vector<std::string> { "song.mp3", "..hidden", "audio-ABCDE.m4a", "Ünïcode name.png" }) {
        auto path = AppPaths::documentPath(good);
        ASSERT_TRUE(path) << good;
        EXPECT_EQ(path->parent_path(), AppPaths::documents());
    }
}

TEST_F(StorageTest, ReadFileGivesEveryByteOfAnySize)
{
    std::string big;
    // 131 is odd, so any 256 bytes in a row hold each byte value once, zero and line ends
    // included. The odd total of 200001 leaves a partial block at the end for a reader that works
    // in even-sized blocks.
    for (int i = 0; i < 200001; ++i)
        big.push_back(static_cast<char>((i * 131) % 256));
    for (const std::string& content : { std::string(), std::string("abc"), std::string("a\0b", 3), big }) {
        auto file = AppPaths::documents() / "read-me.bin";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        auto read = readFile(file);
        ASSERT_TRUE(read) << content.size();
        EXPECT_EQ(*read, content) << content.size();
    }
    // A file that tells no size still gives what it holds.
    auto status = readFile("/proc/self/status");
    ASSERT_TRUE(status);
    // Files under /proc report a size of 0, so a reader that trusted the size would return nothing
    // here.
    EXPECT_EQ(status->rfind("Name:", 0), 0u);
    EXPECT_FALSE(readFile(AppPaths::documents() / "missing.bin"));
}

TEST_F(StorageTest, IsInsideResolvesDotDot)
{
    auto docs = AppPaths::documents();
    EXPECT_TRUE(AppPaths::isInside(docs / "a.m4a", docs));
    // Compared part by part as written, this path starts with docs; only after ".." is resolved
    // does it turn out to lie in the parent folder.
    EXPECT_FALSE(AppPaths::isInside(docs / ".." / "a.m4a", docs));
    EXPECT_FALSE(AppPaths::isInside(home / "Documents2" / "a", docs));
}

TEST_F(StorageTest, BundleFindsResourcesAndReadsPropertyLists)
{
    auto root = home / "bundle";
    std::filesystem::create_directories(root / "Branding");
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the bundle reads them.
        std::ofstream(root / "Branding" / "CMSConfig.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>USE_CMS</key><false/><key>BRANDING_URL</key><string>settings</string>
<key>n</key><integer>3</integer></dict></plist>)";
        std::ofstream(root / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>1.0.0</string></dict></plist>)";
        std::ofstream(root / "broken.plist") << "<plist><dict><key>x";
    }
    Bundle bundle(root);
    auto plist = readPropertyList(*bundle.path("CMSConfig", "plist", "Branding"));
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["USE_CMS"], false);
    EXPECT_EQ((*plist)["BRANDING_URL"], "settings");
    EXPECT_EQ((*plist)["n"], 3);
    EXPECT_EQ(bundle.infoValue("CFBundleShortVersionString"), Json("1.0.0"));
    EXPECT_FALSE(bundle.path("missing", "json", "Branding"));
    EXPECT_FALSE(bundle.path("../Info", "plist"));
    // This path leads back to root / "Info.plist", which exists, so the empty result shows that
    // ".." itself is refused and not just that no file was found.
    EXPECT_FALSE(bundle.path("Info", "plist", "../bundle"));
    EXPECT_FALSE(readPropertyList(root / "broken.plist"));
}

TEST_F(StorageTest, JsonReadsFragmentsAndRejectsMalformedText)
{
    EXPECT_EQ(parseJson("12"), Json(12));
    EXPECT_EQ(parseJson("\"a\""), Json("a"));
    // A parsed null is a result that holds null, unlike the empty result for malformed text below.
    EXPECT_TRUE(parseJson("null")->is_null());
    EXPECT_FALSE(parseJson("{\"a\":"));
    EXPECT_FALSE(parseJson(""));
    Json o = { { "s", "x" }, { "n", 2 }, { "b", true } };
    EXPECT_EQ(jsonString(o, "s"), "x");
    // The typed getters do not convert: the number 2 is not handed out as the text "2".
    EXPECT_FALSE(jsonString(o, "n"));
    EXPECT_EQ(jsonInteger(o, "n"), 2);
    EXPECT_FALSE(jsonBool(o, "missing"));
}

// The file's identity: a write replaces it (a new file renamed over it).
static std::pair<ino_t, std::string> fileNow(const std::filesystem::path& file)
{
    // An inode number of 0 stands for no file. A replacement exists beside the old file until it
    // is renamed over it, so the two must differ in number, while a write in place keeps the
    // number.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return { 0, {} };
    return { status.st_ino, readFile(file).value_or("") };
}

// A change is written through at once, so what adds nothing to the file
// (a synchronize after it, the value a key already holds) leaves it as it
// is; a value of another type is a change, and a file gone or changed
// behind the store's back is written again.
TEST_F(StorageTest, DefaultsWriteTheFileOnlyWhenItWouldChange)
{
    struct Row {
        const char* what;
        std::function<void(UserDefaults&)> act;
        bool rewritten;
        enum { kept, gone, rewrittenElsewhere } file = kept; // what happened to it behind the store's back first
    };
    // In the fourth row 3.0 equals the stored 3 as a number but not in type, so comparing by
    // numeric value alone would miss the change.
    const Row rows[] = {
        { "a synchronize after a set", [](UserDefaults& d) { d.synchronize(); }, false },
        { "the same text again", [](UserDefaults& d) { d.setString("name", "Kickmora"); }, false },
        { "the same list again", [](UserDefaults& d) { d.setObject("list", Json::array({ 1, "a" })); }, false },
        { "a whole number as a fraction", [](UserDefaults& d) { d.setDouble("count", 3.0); }, true },
        { "another text", [](UserDefaults& d) { d.setString("name", "Kickmora ✓"); }, true },
        { "a synchronize after the file went", [](UserDefaults& d) { d.synchronize(); }, true, Row::gone },
        { "a synchronize after the file was written in place", [](UserDefaults& d) { d.synchronize(); }, true,
            Row::rewrittenElsewhere },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UserDefaults::resetStandard();
        // Removed while no store is loaded, so each row starts from the same three values. Values
        // left by the previous row could turn the sets below into no change at all.
        std::filesystem::remove(AppPaths::preferences() / "defaults.json");
        auto& d = UserDefaults::standard();
        d.setString("name", "Kickmora");
        d.setObject("list", Json::array({ 1, "a" }));
        d.setInteger("count", 3);
        ASSERT_NE(fileNow(d.file()).first, 0u);
        if (row.file == Row::gone)
            std::filesystem::remove(d.file());
        if (row.file == Row::rewrittenElsewhere)
            std::ofstream(d.file(), std::ios::trunc) << "{}";
        // Taken after the tampering, so only the row's own action counts. For a removed file the
        // number is 0 here and nonzero after; for one written in place it is the old number, which
        // the rewrite must change.
        const auto before = fileNow(d.file());
        row.act(d);
        const auto after = fileNow(d.file());
        EXPECT_EQ(after.first != before.first, row.rewritten) << "the file was " << (row.rewritten ? "not " : "") << "written";
        // Read back as they were set.
        const auto name = d.object("name"), list = d.object("list");
        // Read from the live store and again after the reload with the same getters, so the rows
        // need no expected values of their own.
        const auto count = d.stringForKey("count");
        UserDefaults::resetStandard();
        auto& again = UserDefaults::standard();
        EXPECT_EQ(again.object("name"), name);
        EXPECT_EQ(again.object("list"), list);
        EXPECT_EQ(again.stringForKey("count"), count);
    }
}
