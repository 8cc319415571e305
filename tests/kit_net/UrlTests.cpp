/*
 * Pins down how URLs are parsed, composed and escaped, and how reply bodies are read as text or
 * JSON. Parsing returns an optional, so bad text gives an empty result instead of an exception.
 * Composing goes through UrlComponents, whose url() can refuse as well. The tests are pure
 * computation and need neither a server nor a run loop.
 */
#include "kit/net/CharacterSet.h"
#include "kit/net/HttpReply.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/Url.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(Url, ValidityFollowsThePlatform)
{
    struct Case {
        const char* text;
        bool valid;
    };
    for (auto [text, valid] : std::vector<Case> {
             { "https://example.com/a?b=c#d", true },
             { "http://127.0.0.1:8080/x", true },
             { "itms-apps://itunes.example.com/app/id1", true },
             { "https://example.com/a b", false },
             { " https://example.com", false },
             { "", false },
             { "not a url", false },
             { "example.com/path", false },
             { "http://", false },
         })
        EXPECT_EQ(Url::fromString(text).has_value(), valid) << text;
}

TEST(Url, ReadsComponentsAndQueryItems)
{
    auto url = Url::fromString("HTTPS://Example.com:8443/v1/list?v=abc%20d&flag&empty=&v=2#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "Example.com"); // kept as written
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/v1/list");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_TRUE(url->isHttp());
    // Items keep their order and their duplicates. "flag" has no '=' and so no value, while
    // "empty=" has an empty one.
    std::vector<QueryItem> expected { { "v", "abc d" }, { "flag", std::nullopt }, { "empty", "" }, { "v", "2" } };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_EQ(url->queryValue("v"), "abc d");
    // queryValue gives "" for a name without a value and nullopt for an absent name. Of the two
    // "v" items, the first one wins.
    EXPECT_EQ(url->queryValue("flag"), "");
    EXPECT_EQ(url->queryValue("missing"), std::nullopt);
    EXPECT_FALSE(Url::fromString("itms-apps://x/y")->isHttp());
}

TEST(Url, ComposesWithEncodedQueryItems)
{
    UrlComponents parts;
    parts.scheme = "https";
    parts.host = "api.example.com";
    parts.path = "/search";
    parts.queryItems = std::vector<QueryItem> { { "q", "a&b=c d+é" }, { "page", "2" } };
    auto url = parts.url();
    ASSERT_TRUE(url);
    // '&', '=' and '+' inside a value are escaped so that they don't split it or read back as
    // something else. The é becomes its two UTF-8 bytes, c3 a9.
    EXPECT_EQ(url->string(), "https://api.example.com/search?q=a%26b%3dc%20d%2b%c3%a9&page=2");
    EXPECT_EQ(url->queryValue("q"), "a&b=c d+é");

    auto copy = UrlComponents::from(*url);
    copy.queryItems->push_back({ "v", "x" });
    EXPECT_EQ(copy.url()->queryValue("v"), "x");
    // The base folder is /b/, ".." climbs to /, and d?x=1 is added there, giving /d?x=1.
    EXPECT_EQ(Url::fromString("https://a.example/b/c")->resolving("../d?x=1")->string(), "https://a.example/d?x=1");
}

TEST(Url, Edges)
{
    // Links without an authority are URLs too, just not fetched.
    auto mail = Url::fromString("mailto:someone@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), "mailto");
    EXPECT_FALSE(mail->isHttp());
    // A stray '%' in a server's link does not make it invalid.
    EXPECT_EQ(Url::fromString("https://example.com/a?x=1&y=%")->queryValue("x"), "1");
    // An http URL needs its host.
    EXPECT_FALSE(Url::fromString("http:/x"));
    EXPECT_FALSE(Url::fromString("https:///x"));
    // A bare host has the root path; an empty fragment is none.
    EXPECT_EQ(Url::fromString("https://example.com#")->path(), "/");
    EXPECT_EQ(Url::fromString("https://example.com#")->fragment(), std::nullopt);
    EXPECT_EQ(Url::fromString("https://[::1]:8080/x")->host(), "[::1]");
    EXPECT_EQ(Url::fromString("https://a.example/b/c")->resolving("#f")->string(), "https://a.example/b/c#f");
    // An empty query is left out.
    UrlComponents parts;
    parts.scheme = "https";
    parts.host = "example.com";
    parts.queryItems = std::vector<QueryItem> {};
    EXPECT_EQ(parts.url()->string(), "https://example.com/");
    // A host that would read back as another host is refused; case is kept.
    for (const char* host : { "example.com/evil?", "user@evil.com", "a.example#x" }) {
        parts.host = host;
        EXPECT_FALSE(parts.url()) << host;
    }
    parts.host = "Example.COM";
    EXPECT_TRUE(parts.url());
}

TEST(PercentEncoding, KeepsOnlyTheGivenCharacters)
{
    // Escaping works byte by byte with upper-case digits, unlike the lower-case ones in composed
    // queries above. Comparisons of encoded text have to allow for both.
    EXPECT_EQ(percentEncode("a b/c?é", CharacterSet::alphanumerics()), "a%20b%2Fc%3F%C3%A9");
    EXPECT_EQ(percentEncode("a b/c?", CharacterSet::urlPathAllowed()), "a%20b/c%3F");
    EXPECT_EQ(percentEncode("a.b#c[d]", CharacterSet::alphanumerics().adding("#")), "a%2Eb#c%5Bd%5D");
    EXPECT_EQ(percentEncode("~-_.", CharacterSet::unreserved().removing("~")), "%7E-_.");
    // Digits of either case are decoded; "%zz" and a lone '%' at the end are passed through
    // unchanged.
    EXPECT_EQ(percentDecode("a%20b%2fc%zz%"), "a b/c%zz%");
    EXPECT_EQ(formEncode("x y&z=1*~"), "x+y%26z%3D1*%7E");
}

TEST(HttpTexts, FormBodyAndLatin1)
{
    EXPECT_EQ(formEncodedBody({ { "user name", "a&b" }, { "score", "2:1" } }), "user+name=a%26b&score=2%3A1");
    HttpReply reply;
    // The literal is split because 'e' is a hex digit and would otherwise be taken into the \xdf
    // escape.
    reply.body = "Gr\xfc\xdf" "e";
    EXPECT_EQ(reply.latin1Text(), "Grüße");
    reply.body = "12";
    EXPECT_EQ(reply.json(), Json(12));
    reply.body = "{oops";
    // Malformed JSON gives an empty optional, so callers test the result rather than catch an
    // exception.
    EXPECT_EQ(reply.json(), std::nullopt);
}
