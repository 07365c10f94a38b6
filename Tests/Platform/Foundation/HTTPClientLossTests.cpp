// Answers lost the way a network loses them, on fresh and on kept-alive
// connections: a request that changes data reaches the server once whatever
// the connection does, and its failure says the outcome is unknown; a load
// may be sent again by the stack and then answered.

#include "Platform/Foundation/HTTPClient.h"

#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {
constexpr const char* kPath = "/sim/echo.action";
} // namespace

class HTTPClientLossTest : public ::testing::Test {
protected:
    struct Result {
        bool done = false;
        int calls = 0;
        std::shared_ptr<NSError> error;
    };

    static void SetUpTestSuite() {
        // One reply per connection: every request opens a connection of its
        // own. And a server that keeps connections, as servers do.
        StoreSim::Options oneReply;
        oneReply.keepAliveSeconds = 0;
        fresh = std::make_unique<StoreSim>(oneReply);
        StoreSim::Options keeping;
        keeping.keepAliveSeconds = 30;
        kept = std::make_unique<StoreSim>(keeping);
    }
    static void TearDownTestSuite() {
        fresh.reset();
        kept.reset();
    }
    void SetUp() override {
        fresh->reset();
        kept->reset();
    }

    static std::shared_ptr<Result> send(StoreSim& sim, bool changesData) {
        auto r = std::make_shared<Result>();
        HTTPClient client;
        client.changesData = changesData;
        client.POST(
            sim.baseUrl() + kPath, {{"n", 1}},
            [r](const HTTPURLResponse&, const Json&) {
                r->done = true;
                ++r->calls;
            },
            [r](const std::shared_ptr<NSError>& e) {
                r->done = true;
                ++r->calls;
                r->error = e;
            });
        return r;
    }

    // Runs until the request has its outcome and the network is quiet.
    static void settle(const std::shared_ptr<Result>& r) {
        // A resend of the stack comes before the outcome, whose request is
        // then over: the server's log holds every copy.
        ASSERT_TRUE(testenv::runUntil([&] { return r->done; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }

    static std::unique_ptr<StoreSim> fresh;
    static std::unique_ptr<StoreSim> kept;
};
std::unique_ptr<StoreSim> HTTPClientLossTest::fresh;
std::unique_ptr<StoreSim> HTTPClientLossTest::kept;

TEST_F(HTTPClientLossTest, AChangeReachesTheServerOnceAndEndsUnknownWhateverTheConnectionDoes) {
    struct Case {
        const char* loss;
        bool reused; // a kept-alive connection was there to be used
        bool change;
        int received;  // requests the server received
        bool answered; // the caller got the answer
    };
    const Case cases[] = {
        // The status line, then the connection closes: never sent again.
        {"close", false, true, 1, false},
        {"close", true, true, 1, false},
        {"close", false, false, 1, false},
        {"close", true, false, 1, false},
        // No byte of the answer, after the server acted (FIN, RST), or the
        // connection closed on arrival with nothing done.
        {"fin", false, true, 1, false},
        {"fin", true, true, 1, false},
        {"reset", false, true, 1, false},
        {"reset", true, true, 1, false},
        {"drop", false, true, 1, false},
        {"drop", true, true, 1, false},
        // A load may be sent again by the stack, and is then answered.
        {"fin", false, false, 2, true},
        {"fin", true, false, 2, true},
        {"reset", false, false, 2, true},
        {"reset", true, false, 2, true},
        {"drop", false, false, 2, true},
        {"drop", true, false, 2, true},
    };
    for (const auto& c : cases) {
        StoreSim& sim = c.reused ? *kept : *fresh;
        sim.reset();
        const std::string label = std::string(c.loss) + (c.reused ? " reused " : " fresh ") +
                                  (c.change ? "change" : "load");
        int warmConnection = -1;
        if (c.reused) {
            // A load first, so a kept-alive connection waits to be used.
            auto warm = send(sim, false);
            settle(warm);
            ASSERT_FALSE(warm->error) << label;
            warmConnection = sim.requestsTo(kPath).at(0)["connection"].get<int>();
            sim.clearRequests();
        }
        sim.overridePath(kPath, {{"loseReply", c.loss}, {"times", 1}});
        auto r = send(sim, c.change);
        settle(r);
        const auto received = sim.requestsTo(kPath);
        std::cout << "[loss] " << label << ": received " << received.size() << ", "
                  << (r->error ? "failed " + std::to_string(r->error->code()) : std::string("answered")) << "\n";
        EXPECT_EQ(static_cast<int>(received.size()), c.received) << label;
        EXPECT_EQ(r->calls, 1) << label;
        EXPECT_EQ(!r->error, c.answered) << label;
        if (r->error) {
            EXPECT_EQ(HTTPClient::failureKind(r->error), HTTPFailureKind::Unknown) << label << " " << r->error->code();
        }
        if (c.reused && !received.empty()) {
            // A change never rides a connection another request used; a load
            // does (that is what makes this case the reused one).
            const bool onWarm = received.front()["connection"].get<int>() == warmConnection;
            EXPECT_EQ(onWarm, !c.change) << label;
        }
    }
}

// A reply whose body stops one byte before its declared length: what came
// reads as a whole answer (the missing byte is the line end after it), yet
// the connection was lost. A change or a load, on a fresh or a reused
// connection: never an answer, never "not sent", and never sent again.
TEST_F(HTTPClientLossTest, ABodyOneByteShortOfItsLengthIsALostAnswer) {
    const std::string answer = R"({"returnCode":"00","returnMsg":""})";
    ASSERT_TRUE(parseJson(answer).ok());
    for (const bool reused : {false, true})
        for (const bool change : {true, false}) {
            StoreSim& sim = reused ? *kept : *fresh;
            sim.reset();
            const std::string label = std::string(reused ? "reused " : "fresh ") + (change ? "change" : "load");
            if (reused) {
                auto warm = send(sim, false);
                settle(warm);
                ASSERT_FALSE(warm->error) << label;
                sim.clearRequests();
            }
            sim.overridePath(kPath, {{"body", answer + "\n"}, {"loseReply", "short"}, {"times", 1}});
            auto r = send(sim, change);
            settle(r);
            EXPECT_EQ(sim.requestsTo(kPath).size(), 1u) << label;
            EXPECT_EQ(r->calls, 1) << label;
            ASSERT_TRUE(r->error) << label << ": taken as an answer";
            EXPECT_EQ(HTTPClient::failureKind(r->error), HTTPFailureKind::Unknown) << label << " " << r->error->code();
        }
}

TEST_F(HTTPClientLossTest, NotSentOnlyWhenNoConnectionWasMade) {
    // Nothing listens on the port: nothing of the request left the device.
    StoreSim::Options o;
    auto gone = std::make_unique<StoreSim>(o);
    const std::string url = gone->baseUrl() + kPath;
    gone.reset();
    for (bool change : {true, false}) {
        auto r = std::make_shared<HTTPClientLossTest::Result>();
        HTTPClient client;
        client.changesData = change;
        client.POST(url, Json::object(), nullptr, [r](const std::shared_ptr<NSError>& e) {
            r->done = true;
            r->error = e;
        });
        ASSERT_TRUE(testenv::runUntil([&] { return r->done; }));
        ASSERT_TRUE(r->error);
        EXPECT_EQ(HTTPClient::failureKind(r->error), HTTPFailureKind::NotSent) << change;
    }
    // An error status is the server's own answer; a time-out is unknown.
    fresh->overridePath(kPath, {{"status", 500}, {"times", 1}});
    auto status = send(*fresh, true);
    settle(status);
    ASSERT_TRUE(status->error);
    EXPECT_EQ(HTTPClient::failureKind(status->error), HTTPFailureKind::Answered);
}

TEST(HTTPClientFailureKind, EveryCodeTheClientGivesHasItsKind) {
    struct Case {
        long code;
        HTTPFailureKind kind;
    };
    const Case cases[] = {
        {NSURLErrorUnsupportedURL, HTTPFailureKind::NotSent},
        {NSURLErrorBadURL, HTTPFailureKind::NotSent},
        {NSURLErrorCannotFindHost, HTTPFailureKind::NotSent},
        {NSURLErrorCannotConnectToHost, HTTPFailureKind::NotSent},
        {NSURLErrorSecureConnectionFailed, HTTPFailureKind::NotSent},
        {NSURLErrorTimedOut, HTTPFailureKind::Unknown},
        {NSURLErrorNetworkConnectionLost, HTTPFailureKind::Unknown},
        {NSURLErrorUnknown, HTTPFailureKind::Unknown},
        {NSURLErrorCannotParseResponse, HTTPFailureKind::Unknown},
        {NSURLErrorCannotDecodeContentData, HTTPFailureKind::Unknown},
        {NSURLErrorDataLengthExceedsMaximum, HTTPFailureKind::Unknown},
        {NSPropertyListReadCorruptError, HTTPFailureKind::Unknown},
        {NSURLErrorBadServerResponse, HTTPFailureKind::Answered},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(HTTPClient::failureKindOfCode(c.code)) << c.code;
        EXPECT_EQ(*HTTPClient::failureKindOfCode(c.code), c.kind) << c.code;
    }
    // Codes the client never gives (a server's own, the cancelled code a
    // cancelled request never reports) are not the client's.
    for (long code : {0L, 3L, 111L, -999L, -2L, -501L})
        EXPECT_FALSE(HTTPClient::failureKindOfCode(code)) << code;
}
