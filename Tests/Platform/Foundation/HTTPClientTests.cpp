/*
 * Exercises the HTTP client and its helpers: form encoding, cookie storage with its file, and
 * whole requests over loopback. The helper tests call the functions directly. Request tests go to
 * a shared StoreSim, whose overrides shape its replies, or to a RawReplyServer, which sends fixed
 * bytes from its own thread. Callbacks write into a shared Outcome and arrive through the main
 * queue, so a test has to run the loop with testenv::runUntil before it reads the result.
 */
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TextEncoding.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

// ------------------------------------------------------------ encoding

TEST(TextEncoding, FormBodyEscapesTheBytesOfTheChosenCharset) {
    struct Case {
        Json params;
        std::string charset;
        std::string body;
    };
    const Case cases[] = {
        // "中" is D6 D0 in GB18030 and E4 B8 AD in UTF-8.
        {{{"name", "中"}}, "GB18030", "name=%D6%D0"},
        {{{"name", "中"}}, "UTF-8", "name=%E4%B8%AD"},
        // Sorted by name; blanks, "&", "=" and "+" escaped; numbers as text.
        {{{"b", "x y&z=1+2"}, {"a", 7}}, "GB18030", "a=7&b=x%20y%26z%3D1%2B2"},
        // Lists travel as compact JSON text.
        {{{"ids", Json::array({1, 2})}}, "GB18030", "ids=%5B1%2C2%5D"},
        {Json(nullptr), "GB18030", ""},
    };
    for (const auto& c : cases) {
        auto body = TextEncoding::formURLEncoded(c.params, c.charset);
        // The optional must hold a value even when the body is empty: null parameters encode to an
        // empty body, which is a success and not a failure.
        ASSERT_TRUE(body) << c.params.dump();
        EXPECT_EQ(*body, c.body) << c.params.dump();
    }
}

TEST(TextEncoding, RoundTripsThroughGb18030AndRefusesBrokenInput) {
    const std::string text = "鹭禾小馆 ￥12.50 😀";
    auto bytes = TextEncoding::fromUtf8(text, "GB18030");
    ASSERT_TRUE(bytes);
    // Shows that a conversion really took place. Two functions that handed their input through
    // unchanged would pass the round trip below.
    EXPECT_NE(*bytes, text);
    EXPECT_EQ(TextEncoding::toUtf8(*bytes, "GB18030"), text);
    // Escaping works on bytes and knows no charset, so unescaping has to give back the exact
    // GB18030 bytes before they are decoded.
    EXPECT_EQ(TextEncoding::toUtf8(TextEncoding::percentUnescape(TextEncoding::percentEscape(*bytes)), "GB18030"), text);
    // Not UTF-8 at all: refused instead of sent garbled.
    EXPECT_FALSE(TextEncoding::fromUtf8("\xff\xfe", "GB18030"));
    // Input already named as UTF-8 is still validated: the byte FF occurs in no UTF-8 text.
    EXPECT_FALSE(TextEncoding::toUtf8("\xff\xfe", "UTF-8"));
    // An unknown charset gives no value, even for an ASCII letter that would have the same byte in
    // nearly every charset.
    EXPECT_FALSE(TextEncoding::fromUtf8("a", "no-such-charset"));
}

// ------------------------------------------------------------ cookies

TEST(NSHTTPCookieStorage, MatchesByHostDomainAndPathAndReplacesBySlot) {
    NSHTTPCookieStorage storage;
    // The braces give name, value, domain, path, then the secure and httpOnly flags. The expiry
    // date is left out here, which makes a session cookie.
    storage.setCookie({"JSESSIONID", "A", "127.0.0.1", "/", false, true});
    storage.setCookie({"k", "1", ".example.com", "/shop", false, false});
    storage.setCookie({"s", "2", "example.com", "/", true, false});
    storage.setCookie({"JSESSIONID", "B", "127.0.0.1", "/", false, true}); // replaces A in place

    // Four calls leave three cookies, because name, domain and path together make the slot. The
    // second JSESSIONID takes over index 0 instead of being appended.
    ASSERT_EQ(storage.cookies().size(), 3u);
    EXPECT_EQ(storage.cookies()[0].value, "B");

    // Joins the names in the order the storage returns them, so the comparisons below check the
    // order as well as the choice.
    auto names = [&](const std::string& url) {
        std::string out;
        for (const auto& c : storage.cookiesForURL(url)) out += c.name + ",";
        return out;
    };
    // The port plays no part in matching: the cookie was stored for the bare host and is still
    // found for port 8080.
    EXPECT_EQ(names("http://127.0.0.1:8080/s1/lhmc/login.action"), "JSESSIONID,");
    EXPECT_EQ(names("http://www.example.com/shop/list"), "k,");
    // The path /shopping begins with the letters of /shop but is no folder below it. A plain
    // prefix comparison would wrongly send k here.
    EXPECT_EQ(names("http://www.example.com/shopping"), "");
    // A domain with a leading dot covers the bare host too, and https lets the secure cookie s
    // through.
    EXPECT_EQ(names("https://example.com/shop"), "k,s,");
    // Both cookies drop out for different reasons: "/" is not below /shop, and s is secure while
    // the URL is plain http.
    EXPECT_EQ(names("http://example.com/"), "");

    storage.removeAllCookies();
    EXPECT_TRUE(storage.cookies().empty());
}

namespace {
// Empties the folder first, so that cookies or set-aside files from an earlier run cannot be taken
// for the result of this one.
std::filesystem::path freshCookieFolder(const std::string& name) {
    const auto dir = std::filesystem::path(testenv::dataDirectory()) / ("cookies-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
std::string cookieFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// What a program started again on the same folder finds: session cookies and
// cookies still in force, in their order and with their flags; expired ones
// are gone, and the file is the owner's alone.
TEST(NSHTTPCookieStorage, ComesBackFromItsFileAsItWasLeft) {
    const auto file = freshCookieFolder("roundtrip") / NSHTTPCookieStorage::kFileName;
    const long long now = std::time(nullptr);
    {
        // The inner scope ends the first storage before the file is examined, as the end of a
        // program would.
        NSHTTPCookieStorage storage(file);
        storage.setCookie({"JSESSIONID", "A", "127.0.0.1", "/", false, true, std::nullopt});
        storage.setCookie({"k", "1", ".example.com", "/shop", true, false, now + 3600});
        storage.setCookie({"old", "2", "127.0.0.1", "/", false, false, now + 3600});
        storage.setCookie({"gone", "3", "127.0.0.1", "/", false, false, now + 3600});
        // The value is empty and the expiry missing, unlike in the stored cookie, so deletion has
        // to go by the slot of name, domain and path alone.
        storage.deleteCookie({"gone", "", "127.0.0.1", "/", false, false, std::nullopt});
        storage.setCookie({"JSESSIONID", "B", "127.0.0.1", "/", false, true, std::nullopt}); // in place of A
    }
    // The mask leaves the permission and special bits, and the result must be exactly 0600:
    // reading and writing for the owner, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    NSHTTPCookieStorage again(file);
    const auto cookies = again.cookies();
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0].name + "=" + cookies[0].value, "JSESSIONID=B");
    EXPECT_TRUE(cookies[0].httpOnly);
    // A missing expiry marks a session cookie. It is written to the file all the same and must
    // come back still without a date, or a restart would end the login session.
    EXPECT_FALSE(cookies[0].expiresDate);
    EXPECT_EQ(cookies[1].domain, ".example.com");
    EXPECT_EQ(cookies[1].path, "/shop");
    EXPECT_TRUE(cookies[1].secure);
    // Expiry is an absolute time in seconds since the epoch, the unit of std::time, so it keeps
    // its meaning however long the program was not running.
    EXPECT_EQ(cookies[1].expiresDate, now + 3600);
    EXPECT_EQ(cookies[2].name, "old");

    // Expired while the program was not running: neither sent nor read back.
    again.setCookie({"old", "2", "127.0.0.1", "/", false, false, now - 1});
    // Of the three cookies held, old has expired and k belongs to another domain, which leaves
    // JSESSIONID alone.
    EXPECT_EQ(again.cookiesForURL("http://127.0.0.1:8090/s1/x.action").size(), 1u);
    // A second storage opens the file while the first is still alive, so a change has to be on
    // disk when setCookie returns and not merely when the storage is destroyed. JSESSIONID and k
    // remain.
    EXPECT_EQ(NSHTTPCookieStorage(file).cookies().size(), 2u);

    again.removeAllCookies();
    EXPECT_TRUE(NSHTTPCookieStorage(file).cookies().empty());
}

// A file that cannot be read starts an empty storage and is kept aside
// untouched; the next change writes a good file again.
TEST(NSHTTPCookieStorage, AnUnreadableFileIsMovedAsideAndTheStorageStartsEmpty) {
    // The texts fail at different depths: some are no JSON, some have the wrong shape at the top,
    // and some are well formed but for one field, such as the number 7 as a value or the word
    // "soon" as an expiry. Each must end the same way, with no exception and no cookie taken over.
    const std::string damaged[] = {
        "not json",
        "[1,2]",
        R"({"version":2,"cookies":[]})",
        R"({"version":1,"cookies":[{"name":"JSESSIONID","value":7,"domain":"127.0.0.1"}]})",
        R"({"version":1,"cookies":[{"name":"a","value":"b","domain":"h","expires":"soon"}]})",
        // Fields of the wrong kind where a reader would throw.
        R"({"version":[1],"cookies":[]})",
        R"({"version":"1","cookies":[]})",
        R"({"version":1,"cookies":[{"name":"a","value":"b","domain":"h","secure":"yes"}]})",
        R"({"version":1,"cookies":[{"name":"a","value":"b","domain":"h","httpOnly":1}]})",
        "",
        // Nested past the readers' limit.
        R"({"version":1,"cookies":)" + std::string(300, '[') + std::string(300, ']') + "}",
    };
    int n = 0;
    for (const auto& text : damaged) {
        // A folder for each case keeps the set-aside number at 1. In a shared folder the file
        // names of earlier cases would be in the way.
        const auto dir = freshCookieFolder("damaged-" + std::to_string(n++));
        const auto file = dir / NSHTTPCookieStorage::kFileName;
        std::ofstream(file, std::ios::binary) << text;
        NSHTTPCookieStorage storage(file);
        EXPECT_TRUE(storage.cookies().empty()) << text;
        // On a path, += appends to the file name itself, while / would name an entry below it.
        auto aside = file;
        aside += ".corrupt-1";
        EXPECT_EQ(cookieFileText(aside), text);
        EXPECT_FALSE(std::filesystem::exists(file)) << text;
        // The damaged file has been moved away, so this change must create a new one. Reading it
        // through another storage proves that it is valid again.
        storage.setCookie({"JSESSIONID", "C", "127.0.0.1", "/", false, true, std::nullopt});
        EXPECT_EQ(NSHTTPCookieStorage(file).cookies().size(), 1u) << text;
    }
}

// ------------------------------------------------------------ requests over loopback

namespace {

// What a request reported. The test and both callbacks share it through a shared_ptr, so a
// callback that comes after a failed assertion has ended the test still writes to live memory.
// Both callbacks raise the same counter, so calls == 1 means exactly one of them ran, and ran
// once.
struct Outcome {
    bool done = false;
    bool onMainThread = false;
    HTTPURLResponse response;
    Json reply;
    std::shared_ptr<NSError> error;
    int calls = 0;
};

HTTPClient::Success recordSuccess(std::shared_ptr<Outcome> o) {
    return [o](const HTTPURLResponse& r, const Json& j) {
        o->done = true;
        ++o->calls;
        // The thread has to be asked for inside the callback. Asked later by the test, the answer
        // would describe the test's own thread.
        o->onMainThread = MainQueue::isMainThread();
        o->response = r;
        o->reply = j;
    };
}

HTTPClient::Failure recordFailure(std::shared_ptr<Outcome> o) {
    return [o](const std::shared_ptr<NSError>& e) {
        o->done = true;
        ++o->calls;
        o->onMainThread = MainQueue::isMainThread();
        o->error = e;
    };
}

} // namespace

// One simulator serves the whole suite and is reset before each test. The shared cookie storage
// belongs to the process, so it is emptied as well; a session left by one test would otherwise be
// sent along in the next.
class HTTPClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
    static void TearDownTestSuite() { sim.reset(); }
    void SetUp() override {
        sim->reset();
        NSHTTPCookieStorage::sharedHTTPCookieStorage().removeAllCookies();
    }

    // Starts the request and returns at once; the Outcome stays unfilled until the loop runs. Each
    // call replaces lastOp, so a test that wants to cancel or inspect an earlier request must copy
    // the pointer before it posts again.
    std::shared_ptr<Outcome> post(HTTPClient& client, const std::string& path, const Json& params) {
        auto o = std::make_shared<Outcome>();
        lastOp = client.POST(sim->baseUrl() + path, params, recordSuccess(o), recordFailure(o));
        return o;
    }

    static std::unique_ptr<StoreSim> sim;
    std::shared_ptr<HTTPRequestOperation> lastOp;
};
std::unique_ptr<StoreSim> HTTPClientTest::sim;

TEST_F(HTTPClientTest, PostsAGb18030FormAndHandsTheParsedReplyToTheMainThread) {
    HTTPClient client;
    client.stringEncoding = "GB18030";
    auto o = post(client, "/sim/echo.action", {{"content", "菜很好吃，下次再来"}, {"entId", "E1001"}, {"page", 2}});
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    ASSERT_FALSE(o->error) << o->error->localizedDescription();
    EXPECT_TRUE(o->onMainThread);
    EXPECT_EQ(o->response.statusCode, 200);
    EXPECT_EQ(o->reply["returnCode"], "00");

    auto reqs = sim->requestsTo("/sim/echo.action");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["method"], "POST");
    EXPECT_NE(reqs[0]["contentType"].get<std::string>().find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(reqs[0]["params"]["content"], "菜很好吃，下次再来");
    // A form carries only text, so the number 2 reaches the server as the string "2".
    EXPECT_EQ(reqs[0]["params"]["page"], "2");
    // Counts the raw list of pairs, where a parameter sent twice would show.
    EXPECT_EQ(reqs[0]["paramList"].size(), 3u);
}

TEST_F(HTTPClientTest, AcceptsOnlyTheConfiguredContentTypes) {
    struct Case {
        std::string served;
        bool accepted;
    };
    const Case cases[] = {
        {"application/json;charset=UTF-8", true},
        {"text/javascript", true},
        {"text/html;charset=UTF-8", false}, // not in the default list
        {"image/png", false},
    };
    // Only the media type is compared: a charset after the semicolon does not keep
    // application/json from being accepted.
    for (const auto& c : cases) {
        sim->overridePath("/sim/echo.action", {{"contentType", c.served}});
        HTTPClient client;
        auto o = post(client, "/sim/echo.action", Json::object());
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; })) << c.served;
        if (c.accepted) {
            EXPECT_FALSE(o->error) << c.served;
            EXPECT_EQ(o->reply["returnCode"], "00") << c.served;
        } else {
            ASSERT_TRUE(o->error) << c.served;
            EXPECT_EQ(o->error->code(), NSURLErrorCannotDecodeContentData) << c.served;
        }
    }
    // The same reply under "text/html" succeeds once the type is accepted.
    sim->overridePath("/sim/echo.action", {{"contentType", "text/html"}});
    HTTPClient client;
    // The list belongs to this client object. The clients of the loop above had the default list,
    // so the same kind of reply failed there.
    client.acceptableContentTypes.push_back("text/html");
    auto o = post(client, "/sim/echo.action", Json::object());
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    EXPECT_FALSE(o->error);
}

TEST_F(HTTPClientTest, BadRepliesFailWithTheirOwnErrors) {
    struct Case {
        Json override;
        std::string domain;
        long code;
    };
    // The first case pairs status 500 with a body that reports success, so the status must win
    // over the content. Failures of the status carry the URL domain; bodies that cannot be decoded
    // or parsed carry the Cocoa domain, and callers can tell the two apart.
    const Case cases[] = {
        {{{"status", 500}, {"returnCode", "00"}}, NSURLErrorDomain, NSURLErrorBadServerResponse},
        {{{"status", 404}, {"body", "not here"}, {"contentType", "text/plain"}}, NSURLErrorDomain,
         NSURLErrorBadServerResponse},
        {{{"body", "<html>oops</html>"}, {"contentType", "application/json"}}, NSCocoaErrorDomain,
         NSPropertyListReadCorruptError},
        {{{"body", "{\"returnCode\":"}, {"contentType", "application/json"}}, NSCocoaErrorDomain,
         NSPropertyListReadCorruptError},
        // Declares GB18030 but the body (UTF-8 "中") is not valid GB18030 text.
        {{{"body", "{\"a\":\"中\"}"}, {"contentType", "application/json;charset=GB18030"}}, NSCocoaErrorDomain,
         NSPropertyListReadCorruptError},
    };
    for (const auto& c : cases) {
        sim->overridePath("/sim/echo.action", c.override);
        HTTPClient client;
        auto o = post(client, "/sim/echo.action", Json::object());
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; })) << c.override.dump();
        ASSERT_TRUE(o->error) << c.override.dump();
        EXPECT_EQ(o->error->domain(), c.domain) << c.override.dump();
        EXPECT_EQ(o->error->code(), c.code) << c.override.dump();
        EXPECT_TRUE(o->onMainThread);
    }
    // The status error keeps the status and the reply's text for the caller.
    sim->overridePath("/sim/echo.action", {{"status", 500}, {"returnCode", "00"}});
    HTTPClient client;
    auto o = post(client, "/sim/echo.action", Json::object());
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    EXPECT_EQ(o->error->userInfo()["statusCode"], 500);
    // The quotes are part of the search: the body is kept as the raw text the server sent, not as
    // a parsed object.
    EXPECT_NE(o->error->userInfo()["body"].get<std::string>().find("\"00\""), std::string::npos);
}

// The same image/png type is refused when a body comes with it, as the content type test shows.
// With no bytes there is nothing to decode, so the request succeeds and hands over a null reply.
TEST_F(HTTPClientTest, EmptyBodySucceedsWithNoReplyObject) {
    sim->overridePath("/sim/echo.action", {{"body", ""}, {"contentType", "image/png"}});
    HTTPClient client;
    auto o = post(client, "/sim/echo.action", Json::object());
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    EXPECT_FALSE(o->error);
    EXPECT_TRUE(o->reply.is_null());
}

TEST_F(HTTPClientTest, TimesOutOnTheRunLoopClock) {
    sim->overridePath("/sim/echo.action", {{"delayMs", 20000}});
    HTTPClient client;
    client.timeoutInterval = 5;
    auto o = post(client, "/sim/echo.action", Json::object());
    // The clock may move only once the server has the request. Advanced earlier, it would not show
    // that a request already waiting for its answer times out.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/sim/echo.action").empty(); }));
    // Brackets the limit of 5 seconds: at 4.9 nothing may have happened, and at 5.1 the time-out
    // is due. The clock is moved by the test, so no real seconds pass.
    testenv::advance(4.9);
    EXPECT_FALSE(o->done);
    testenv::advance(0.2);
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->code(), NSURLErrorTimedOut);
    EXPECT_EQ(o->calls, 1);
    // Lets go of the reply the simulator is still holding for its 20 seconds, so that it does not
    // reach into the next test.
    sim->release();
}

TEST_F(HTTPClientTest, ACancelledRequestCallsNothing) {
    // Cancelled while the server holds the reply, then the reply is let go.
    sim->overridePath("/sim/echo.action", {{"delayMs", 20000}, {"times", 1}});
    HTTPClient client;
    client.timeoutInterval = 5;
    // The override applies to one request, so only this one is held. The later ones get ordinary
    // answers, which the wait for o3 relies on.
    auto o = post(client, "/sim/echo.action", Json::object());
    // Copied because the next post overwrites lastOp, and this operation is examined again at the
    // end.
    auto cancelled = lastOp;
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/sim/echo.action").empty(); }));
    cancelled->cancel();
    sim->release();
    // Cancelled at once, before anything went out.
    auto o2 = post(client, "/sim/echo.action", Json::object());
    lastOp->cancel();
    // A later request completes; by then the others had every chance to call.
    auto o3 = post(client, "/sim/echo.action", Json::object());
    ASSERT_TRUE(testenv::runUntil([&] { return o3->done; }));
    // Ten seconds exceed the 5-second time-out, so a timer that survived the cancel would fire
    // here and raise calls.
    testenv::advance(10); // past the time-out of the first
    testenv::runUntilIdle();
    EXPECT_EQ(o->calls, 0);
    EXPECT_EQ(o2->calls, 0);
    EXPECT_TRUE(cancelled->isCancelled());
}

TEST_F(HTTPClientTest, CookiesOfRepliesAreStoredAndSentBack) {
    HTTPClient client;
    client.stringEncoding = "GB18030";
    auto v = post(client, "/sdm/vcode/verifyCode.action",
                  {{"phone", StoreSim::kOneStoreBossPhone}, {"code", StoreSim::kOneStoreBossSmsCode}, {"action", "1"}});
    client.acceptableContentTypes.push_back("text/html");
    ASSERT_TRUE(testenv::runUntil([&] { return v->done; }));
    // text/html is not in the default list: this one fails, the next accepts it.
    auto v2 = post(client, "/sdm/vcode/verifyCode.action",
                   {{"phone", StoreSim::kOneStoreBossPhone}, {"code", StoreSim::kOneStoreBossSmsCode}, {"action", "1"}});
    ASSERT_TRUE(testenv::runUntil([&] { return v2->done; }));
    ASSERT_FALSE(v2->error);
    // The login below needs this token, so the order is fixed: verify the code, log in, then send
    // the request that should carry the cookie.
    const std::string token = v2->reply["data"]["tokenId"];

    auto login = post(client, "/s1/lhmc/login.action",
                      {{"phone", StoreSim::kOneStoreBossPhone}, {"entId", "E1001"}, {"tokenId", token}});
    ASSERT_TRUE(testenv::runUntil([&] { return login->done; }));
    ASSERT_EQ(login->reply["returnCode"], "00");

    const auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "JSESSIONID");
    EXPECT_EQ(cookies[0].domain, "127.0.0.1");
    // Compared with the simulator's own session record, so the stored value must be the one the
    // server issued.
    EXPECT_EQ(cookies[0].value, sim->sessions()[0]["id"]);

    auto next = post(client, "/sim/echo.action", Json::object());
    ASSERT_TRUE(testenv::runUntil([&] { return next->done; }));
    // Equality on the whole header means that this cookie is sent alone and without attributes
    // such as its path.
    EXPECT_EQ(sim->requestsTo("/sim/echo.action").at(0)["cookie"], "JSESSIONID=" + cookies[0].value);
}

TEST_F(HTTPClientTest, MultipartSendsFieldsThenPartsInOrder) {
    HTTPClient client;
    std::vector<HTTPUploadPart> parts;
    for (int i = 1; i <= 3; ++i) {
        std::string text = "picture-" + std::to_string(i);
        // The field names run backwards, file3, file2, file1, while the contents run forwards. A
        // client that sorted the parts by name would be caught, which names in rising order would
        // not show.
        parts.push_back({Bytes(text.begin(), text.end()), "file" + std::to_string(4 - i),
                         "p" + std::to_string(i) + ".jpg", "image/jpeg"});
    }
    auto o = std::make_shared<Outcome>();
    client.POSTMultipart(sim->baseUrl() + "/sim/echo.action", {{"dishId", "D1"}, {"名称", "沙茶面"}}, parts,
                         recordSuccess(o), recordFailure(o));
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    ASSERT_FALSE(o->error);
    const Json got = sim->requestsTo("/sim/echo.action").at(0)["parts"];
    // Two fields and three parts make five entries. The fields hold indexes 0 and 1, so part i is
    // found at 1 + i.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0]["name"], "dishId");
    EXPECT_EQ(got[1]["name"], "名称");
    EXPECT_EQ(got[1]["text"], "沙茶面");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(got[1 + i]["name"], "file" + std::to_string(4 - i));
        EXPECT_EQ(got[1 + i]["filename"], "p" + std::to_string(i) + ".jpg");
        EXPECT_EQ(got[1 + i]["contentType"], "image/jpeg");
        EXPECT_EQ(got[1 + i]["text"], "picture-" + std::to_string(i));
    }
}

TEST_F(HTTPClientTest, RefusesUrlsThatAreNotHttpAndSendsNothing) {
    for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "not a url", ""}) {
        HTTPClient client;
        auto o = std::make_shared<Outcome>();
        client.POST(url, Json::object(), recordSuccess(o), recordFailure(o));
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; })) << url;
        ASSERT_TRUE(o->error) << url;
        EXPECT_EQ(o->error->code(), NSURLErrorUnsupportedURL) << url;
    }
    // Looks at the log of all requests, not only those to one path, so nothing at all may have
    // reached the simulator.
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(HTTPClientTest, ParametersThatCannotBeEncodedFailEveryKindOfRequestUnsent) {
    using Send = std::function<std::shared_ptr<HTTPRequestOperation>(HTTPClient&, const std::string&, const Json&,
                                                                     HTTPClient::Success, HTTPClient::Failure)>;
    // Wraps the three calls in one signature so that the same rules are checked on each. The
    // multipart call gets an empty list of parts, which leaves its fields as the only thing that
    // can fail to encode.
    const std::pair<const char*, Send> kinds[] = {
        {"POST", [](HTTPClient& c, const std::string& u, const Json& p, auto ok, auto fail) {
             return c.POST(u, p, std::move(ok), std::move(fail));
         }},
        {"GET", [](HTTPClient& c, const std::string& u, const Json& p, auto ok, auto fail) {
             return c.GET(u, p, std::move(ok), std::move(fail));
         }},
        {"multipart", [](HTTPClient& c, const std::string& u, const Json& p, auto ok, auto fail) {
             return c.POSTMultipart(u, p, {}, std::move(ok), std::move(fail));
         }},
    };
    for (const auto& [name, send] : kinds) {
        HTTPClient client;
        client.stringEncoding = "GB18030";
        auto o = std::make_shared<Outcome>();
        auto op = send(client, sim->baseUrl() + "/sim/echo.action", Json{{"name", "\xff\xfe"}}, recordSuccess(o),
                       recordFailure(o));
        // The operation comes back finished because no network work was started, yet its callback
        // is still waiting in the main queue. Callers can therefore store the returned operation
        // before any callback runs.
        EXPECT_TRUE(op->isFinished()) << name;
        EXPECT_FALSE(o->done) << name << ": the failure comes on the main queue, not inside the call";
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; })) << name;
        ASSERT_TRUE(o->error) << name;
        EXPECT_EQ(o->error->code(), NSURLErrorBadURL) << name;
        EXPECT_EQ(o->calls, 1) << name;

        // Cancelled before the main queue turns: nothing is called.
        auto quiet = std::make_shared<Outcome>();
        // The refused URL has already queued its failure when cancel is called. Being finished
        // must not make cancel useless: the queued callback has to be dropped.
        send(client, "ftp://127.0.0.1/x", Json::object(), recordSuccess(quiet), recordFailure(quiet))->cancel();
        // Gives the main queue its turn. Without it the check below would pass simply because
        // nothing had run yet.
        testenv::advance(0.1);
        EXPECT_FALSE(quiet->done) << name;
    }
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(HTTPClientTest, AClosedPortFailsWithCannotConnect) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the initialiser, so the system picks a free one, and getsockname
    // reads back which. This avoids a fixed number that some other program might be using.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd); // nobody listens there now

    HTTPClient client;
    auto o = std::make_shared<Outcome>();
    client.POST("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x.action", Json::object(),
                recordSuccess(o), recordFailure(o));
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->code(), NSURLErrorCannotConnectToHost);
}

// ------------------------------------------------------------ misbehaving servers

namespace {

// A loopback server that answers every connection with the bytes given, as
// they stand, then closes it (or, with holdOpen, keeps it open until the
// server goes): for replies no well-behaved server sends.
class RawReplyServer {
public:
    // Binds and listens before the thread starts, so a client may connect as soon as the
    // constructor returns: the connection waits in the backlog until accept takes it. The port is
    // chosen by the system and read back for url().
    RawReplyServer(std::string reply, bool holdOpen) : reply_(std::move(reply)), holdOpen_(holdOpen) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0)
            throw std::runtime_error("cannot listen on loopback");
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters. The flag and the notification release a connection held open, and the
    // shutdown then ends a blocked accept, so join can return whichever of the two the thread was
    // waiting in. The socket is closed only after the join, since until then the thread may still
    // use the descriptor.
    ~RawReplyServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        ::shutdown(fd_, SHUT_RDWR); // ends the accept
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/reply.action"; }

private:
    // Serves one connection at a time. With holdOpen it stays with the first until the destructor
    // runs, so a second connection would be accepted by the system but get no reply.
    void serve() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string head;
            char buf[4096];
            // The head may arrive in several pieces, so the blank line is searched for in all that
            // has come so far and not just in the last piece.
            while (head.find("\r\n\r\n") == std::string::npos) { // a GET: the head is all
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            for (size_t sent = 0; sent < reply_.size();) {
                // One send may take only part of a long reply, hence the loop over the rest. A
                // client that gives up early, as at the size limit, closes its end; MSG_NOSIGNAL
                // turns that into an error return instead of a SIGPIPE that would end the test
                // program.
                const ssize_t n = ::send(client, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            if (holdOpen_) {
                std::unique_lock lock(mutex_);
                // The predicate covers a stop requested before this wait began, whose notification
                // would otherwise be missed, as well as spurious wake-ups.
                stopped_.wait(lock, [this] { return stopping_; });
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    std::string reply_;
    bool holdOpen_;
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread thread_;
};

// Adds the blank line that ends the head, so the argument must not end in a line break. It may
// hold several headers with line breaks between them, as the chunked test uses it.
std::string replyHead(const std::string& lengthHeader) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\n" + lengthHeader + "\r\n\r\n";
}

// The client is a local object and is gone when this returns, while the request goes on. The
// callbacks hold the Outcome and need nothing from this frame.
std::shared_ptr<Outcome> getFrom(const RawReplyServer& server, HTTPResponseKind kind = HTTPResponseKind::JSON) {
    HTTPClient client;
    client.responseKind = kind;
    auto o = std::make_shared<Outcome>();
    client.GET(server.url(), Json::object(), recordSuccess(o), recordFailure(o));
    return o;
}

// Sets the reply limit for one test.
class ReplyLimit {
public:
    // The variable changes before the reset, here and in the destructor, so that settings read
    // afterwards see the new value. Being tied to a scope, the limit is also lifted when an
    // assertion leaves the test early.
    explicit ReplyLimit(const char* bytes) {
        setenv("MERCHANT_MAX_REPLY_BYTES", bytes, 1);
        BuildSettings::resetForTesting();
    }
    ~ReplyLimit() {
        unsetenv("MERCHANT_MAX_REPLY_BYTES");
        BuildSettings::resetForTesting();
    }
};

} // namespace

// The server promises 5,000 bytes, sends 34 (which happen to be a whole JSON
// object) and closes: the connection was lost; what came is not the reply.
TEST(HTTPClientMisbehavingServer, AReplyCutShortIsALostConnectionNeverParsed) {
    const std::string partial = R"({"returnCode":"00","returnMsg":""})";
    ASSERT_EQ(partial.size(), 34u);
    ASSERT_TRUE(parseJson(partial).ok());
    // Closing the connection is what cuts the reply here. Held open, the client would go on
    // waiting for the other 4,966 bytes.
    RawReplyServer server(replyHead("Content-Length: 5000") + partial, /*holdOpen=*/false);
    // The Data kind is not parsed, so it proves that the cut is found by length and not through a
    // parse error.
    for (HTTPResponseKind kind : {HTTPResponseKind::JSON, HTTPResponseKind::Data}) {
        auto o = getFrom(server, kind);
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
        ASSERT_TRUE(o->error) << "handed over as a reply: " << o->reply.dump();
        EXPECT_EQ(o->error->domain(), NSURLErrorDomain);
        EXPECT_EQ(o->error->code(), NSURLErrorNetworkConnectionLost);
        EXPECT_EQ(o->calls, 1);
    }
}

// Qt does not always report such a cut as an error: with the connection
// closed right behind the head, under load it can end the reply with no error
// and no body. The client compares what came with the declared length itself;
// a body Qt decompressed has no length to compare with.
TEST(HTTPClientMisbehavingServer, ABodyShorterThanItsDeclaredLengthIsCutWhateverQtReports) {
    struct Case {
        std::optional<std::int64_t> declared;
        const char* encoding;
        std::int64_t received;
        bool cut;
    };
    // A reply is cut when a length was declared, the encoding is empty or identity, and fewer
    // bytes came than declared. So 34 of 35 is cut while 35 and 36 are not, and 10 of 20 under
    // gzip is not. Letter case and blanks around the encoding name do not count, as " Identity "
    // shows.
    const Case cases[] = {
        {5000, "", 0, true},         {5000, "", 34, true},          {34, "", 34, false},
        {0, "", 0, false},           {std::nullopt, "", 0, false},  {5000, "identity", 34, true},
        {5000, " Identity ", 0, true}, {20, "gzip", 10, false},     {20, "br", 0, false},
        {35, "", 34, true},          {35, "", 35, false},           {35, "", 36, false},
    };
    for (const auto& c : cases) {
        // A missing length is shown as -1 in the trace, which keeps it apart from a declared
        // length of 0.
        SCOPED_TRACE(std::to_string(c.declared.value_or(-1)) + " '" + c.encoding + "' " + std::to_string(c.received));
        EXPECT_EQ(HTTPReplyCutShort(c.declared, c.encoding, c.received), c.cut);
    }
}

// One byte short, with Qt ending the reply as complete: the body comes in
// chunks that end properly (Qt reads a chunked body to its last chunk and
// reports no error), while the headers declare one byte more. What came is
// a whole JSON answer, yet the reply is not the one declared: a lost
// connection, as for any body shorter than its length.
TEST(HTTPClientMisbehavingServer, ABodyOneByteShortOfItsLengthFailsAlsoWhenQtReportsNoError) {
    const std::string answer = R"({"returnCode":"00","returnMsg":""})";
    ASSERT_TRUE(parseJson(answer).ok());
    // Builds one chunk with the whole answer and then the empty last chunk. Chunk sizes are
    // hexadecimal, so the 34 bytes are announced as 22. The length argument goes into the
    // Content-Length header only and does not alter what is sent.
    const auto chunked = [&](const std::string& length) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", answer.size());
        return replyHead("Content-Length: " + length + "\r\nTransfer-Encoding: chunked") + size + "\r\n" + answer +
               "\r\n0\r\n\r\n";
    };
    const struct {
        const char* name;
        std::string reply;
        bool answered;
    } cases[] = {
        {"one byte short", chunked(std::to_string(answer.size() + 1)), false},
        // The premise: Qt reads such a reply to its end without an error.
        {"its declared length", chunked(std::to_string(answer.size())), true},
    };
    for (const auto& c : cases)
        for (HTTPResponseKind kind : {HTTPResponseKind::JSON, HTTPResponseKind::Data}) {
            SCOPED_TRACE(std::string(c.name) + (kind == HTTPResponseKind::JSON ? " (JSON)" : " (data)"));
            // The connection stays open, so its closing cannot be what makes the short case fail.
            // Only the comparison of 34 received bytes with 35 declared ones is left.
            RawReplyServer server(c.reply, /*holdOpen=*/true);
            auto o = getFrom(server, kind);
            ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
            EXPECT_EQ(o->calls, 1);
            if (c.answered) {
                EXPECT_FALSE(o->error) << o->error->localizedDescription();
                continue;
            }
            ASSERT_TRUE(o->error) << "handed over as a reply: " << o->reply.dump();
            EXPECT_EQ(o->error->domain(), NSURLErrorDomain);
            EXPECT_EQ(o->error->code(), NSURLErrorNetworkConnectionLost);
            EXPECT_EQ(HTTPClient::failureKind(o->error), HTTPFailureKind::Unknown);
        }
}

// Larger than the limit fails with its own error as soon as that is known:
// by the declared length, or by the bytes received when no length is given.
// The servers keep their connections open, so only the limit ends these.
TEST(HTTPClientMisbehavingServer, RepliesLargerThanTheLimitFailWithoutBeingReadWhole) {
    // Lives to the end of the test, because the reply of exactly 4,096 bytes further down needs
    // the same limit.
    const ReplyLimit limit("4096");
    const std::string chunk = std::string(2000, ' ');
    // 7d0 is hexadecimal for 2,000. With the single bracket in front, two such chunks give 4,001
    // bytes, still within the limit, and the third passes it. No last chunk follows, so the reply
    // has no end to wait for.
    const std::string chunked = "7d0\r\n" + chunk + "\r\n";
    struct Case {
        const char* label;
        std::string reply;
    };
    const Case cases[] = {
        {"declares 5,000 bytes and sends them", replyHead("Content-Length: 5000") + "[" + std::string(4998, ' ') + "]"},
        {"declares 1 GB and sends 10 bytes", replyHead("Content-Length: 1073741824") + "[1,2,3,4]"},
        {"chunked, 6,000 bytes without an end", replyHead("Transfer-Encoding: chunked") + "1\r\n[\r\n" + chunked +
                                                      chunked + chunked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RawReplyServer server(c.reply, /*holdOpen=*/true);
        auto o = getFrom(server);
        // Neither the server nor the end of a reply closes the second and third cases, so the loop
        // gets its outcome from the size check.
        ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
        ASSERT_TRUE(o->error);
        EXPECT_EQ(o->error->domain(), NSURLErrorDomain);
        EXPECT_EQ(o->error->code(), NSURLErrorDataLengthExceedsMaximum);
        EXPECT_EQ(o->error->userInfo()["limit"], 4096);
        EXPECT_NE(o->error->localizedDescription().find("4096"), std::string::npos);
        EXPECT_EQ(o->calls, 1);
    }

    // A reply of exactly the limit is read as usual.
    const std::string body = R"({"pad":")" + std::string(4096 - 10, 'x') + R"("})";
    // The text around the padding takes 10 bytes, 8 before and 2 after, so 4,086 letters bring the
    // body to 4,096. The limit itself is still allowed.
    ASSERT_EQ(body.size(), 4096u);
    RawReplyServer server(replyHead("Content-Length: 4096") + body, /*holdOpen=*/false);
    auto o = getFrom(server);
    ASSERT_TRUE(testenv::runUntil([&] { return o->done; }));
    ASSERT_FALSE(o->error) << o->error->localizedDescription();
    // The padding comes back in full, so a reply at the limit is not shortened on its way to the
    // caller.
    EXPECT_EQ(o->reply["pad"].get<std::string>().size(), 4086u);
}
