// The store simulator as the demo runs it: one address across runs, its world
// kept in a state file, and the control call that authorises a device.

#include "Platform/Foundation/BuildPaths.h"
#include "Platform/Foundation/Json.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the store simulator in-process-style through StoreSim and checks it from outside, over
// HTTP on 127.0.0.1. The restart tests share one pattern: a first simulator works on a state file
// and is destroyed at the end of its inner scope, then a second one is opened on the same file and
// must show the same world. The fixture supplies a directory for each test and the two-step
// sign-in. The remaining tests need no file: they start a simulator with default options and check
// the control calls, the request log and the compression of replies.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A request as the app makes it: form body, ";jsessionid=" in the URL.
Json call(const StoreSim& sim, const std::string& path, const httplib::Params& form) {
    // A new client for each call keeps no cookies or connection between requests, so a session
    // counts only where the caller puts it into the path.
    httplib::Client client("127.0.0.1", sim.port());
    client.set_url_encode(false); // ";jsessionid=" stays as the app sends it
    auto res = client.Post(path.c_str(), form);
    // A failure comes back as an object too, so a caller's value("returnCode", "") gives "" and
    // the comparison fails with a plain message. The status is -1 when no reply came at all.
    if (!res || res->status != 200) return Json{{"httpStatus", res ? res->status : -1}};
    return Json::parse(res->body);
}

// The control API with a status, for the refusals.
std::pair<int, Json> control(const StoreSim& sim, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", sim.port());
    auto res = client.Post(path.c_str(), body, "application/json");
    if (!res) return {-1, Json()};
    // The last argument turns off parse exceptions: a body that is no JSON becomes a discarded
    // value, and the status still reaches the caller.
    return {res->status, Json::parse(res->body, nullptr, false)};
}

constexpr const char* kPhone = StoreSim::kOneStoreBossPhone;
constexpr const char* kFigures = "/web/catering/getTodayCouponStatistics.action";

// Gives each test a state file of its own. The file does not exist when the test starts, so the
// first simulator on it begins with the fixtures.
class StoreSimStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture never read each other's
        // state.
        dir = fs::path(testenv::dataDirectory()) /
              ("sim-state-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing happens at the start, not the end: files left by an earlier run would otherwise
        // be loaded as kept state. Removing a directory that is not there is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        state = (dir / "state.json").string();
    }
    // Each call names the same two files, so simulators made from it must live one after the
    // other, not side by side.
    StoreSim::Options withState() const {
        StoreSim::Options o;
        o.stateFile = state;
        o.stderrFile = (dir / "stderr.txt").string();
        return o;
    }
    // Verifies the SMS code and signs the boss in: {tokenId, sessionId}.
    std::pair<std::string, std::string> signIn(const StoreSim& sim) {
        // The order matters: the verify reply carries the token that the login below has to send.
        const Json verified = call(sim, "/sdm/vcode/verifyCode.action",
                                   {{"phone", kPhone}, {"code", StoreSim::kOneStoreBossSmsCode}});
        const std::string token = verified["data"].value("tokenId", "");
        const Json login = call(sim, "/lhmc/login.action", {{"phone", kPhone}, {"entId", "E1001"}, {"tokenId", token}});
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one. Callers therefore check the session themselves before going on.
        EXPECT_EQ(login.value("returnCode", ""), "00");
        // The session id is read from the simulator's own list, not from the login reply. It stays
        // empty if no session has this phone, and with several the last one listed wins.
        std::string session;
        for (const auto& s : sim.sessions())
            if (s.value("phone", "") == kPhone) session = s.value("id", "");
        return {token, session};
    }

    fs::path dir;
    std::string state;
};

TEST_F(StoreSimStateTest, TokensSessionsDevicesAndChangesSurviveARestart) {
    const std::string device = "0123456789ABCDEF0123456789ABCDEF";
    std::string token, session;
    {
        // The block ends this simulator's life before the next one opens the file.
        StoreSim first(withState());
        std::tie(token, session) = signIn(first);
        ASSERT_FALSE(session.empty());
        // Done through the control call, so the device login after the restart can only succeed if
        // the authorisation was kept.
        first.authoriseDevice(device, "E1001", "前台");
        ASSERT_EQ(call(first, "/order/updateSendMsgSwitch.action", {{"sendMsgSwitch", "1"}, {"bizId", device}})
                      .value("returnCode", ""),
                  "00");
    } // stopped (killed at once if it lingers: the file is written with every change)

    StoreSim again(withState());
    // The stored session still holds, and the app's silent re-login with the
    // stored token opens a new one.
    const Json figures = call(again, std::string(kFigures) + ";jsessionid=" + session, {{"entId", "E1001"}});
    EXPECT_EQ(figures.value("returnCode", ""), "00") << figures.dump();
    EXPECT_EQ(call(again, "/lhmc/login.action", {{"phone", kPhone}, {"entId", "E1001"}, {"tokenId", token}})
                  .value("returnCode", ""),
              "00");
    EXPECT_EQ(call(again, "/wxLogin/deviceLogin.action", {{"deviceId", device}, {"entId", "E1001"}})
                  .value("returnCode", ""),
              "00");
    const Json world = again.state();
    // The switch is kept per device: the bizId sent before the restart is the key here.
    EXPECT_EQ(world["sendMsgSwitch"].value(device, ""), "1");
    // Addresses follow the simulator to its new port.
    EXPECT_EQ(world["stores"]["E1001"].value("helpdeskUrl", ""), again.nodeUrl("s1"));

    // A reset goes back to the fixtures, in the file too.
    again.reset();
    // The same login as above, which gave "00" before the reset. "-2" shows that the token went
    // with the rest of the kept world.
    EXPECT_EQ(call(again, "/lhmc/login.action", {{"phone", kPhone}, {"entId", "E1001"}, {"tokenId", token}})
                  .value("returnCode", ""),
              "-2");
}

TEST_F(StoreSimStateTest, MenuChangesSurviveARestart) {
    std::string session;
    // Captures the session by reference, since it is still empty here and is filled in by the
    // sign-in below.
    const auto groupsOf = [&](const StoreSim& sim) {
        return call(sim, "/s1/groupManage/queryDishGroup.action;jsessionid=" + session, {{"entId", "E1001"}});
    };
    {
        StoreSim first(withState());
        session = signIn(first).second;
        ASSERT_FALSE(session.empty());
        // One change takes something away and the other adds something, so the restart is checked
        // for both kinds.
        ASSERT_EQ(call(first, "/s1/dishManage/dishOffSell.action;jsessionid=" + session,
                       {{"dishId", "M005"}, {"entId", "E1001"}})
                      .value("returnCode", ""),
                  "00");
        ASSERT_EQ(call(first, "/s1/groupManage/addDishGroup.action;jsessionid=" + session,
                       {{"groupName", "Seafood"}, {"entId", "E1001"}})
                      .value("returnCode", ""),
                  "00");
    }
    StoreSim again(withState());
    // Asked with the session of the first simulator; there is no second sign-in.
    const Json menu = groupsOf(again);
    // Stops the test on a refusal, because the loops below rely on the lists of a good reply.
    ASSERT_EQ(menu.value("returnCode", ""), "00") << menu.dump();
    bool offered = false, seafood = false;
    for (const auto& d : menu["allDishJa"]) offered = offered || d.value("dishId", "") == "M005";
    for (const auto& g : menu["groupInfo"]) seafood = seafood || g.value("dishGroupName", "") == "Seafood";
    EXPECT_FALSE(offered);
    EXPECT_TRUE(seafood);
}

// State kept by an older simulator gave the default activity a status; the
// phone takes a default without one as the store's first start.
TEST_F(StoreSimStateTest, AKeptDefaultActivityLosesItsStatus) {
    std::string session;
    // By reference again, so the one session serves both simulators.
    const auto defaultOf = [&](const StoreSim& sim) {
        return call(sim, "/s1/web/catering/returnCouponDefaultInfo.action;jsessionid=" + session, {});
    };
    {
        StoreSim first(withState());
        session = signIn(first).second;
        ASSERT_FALSE(session.empty());
        const Json fresh = defaultOf(first);
        ASSERT_EQ(fresh.value("returnCode", ""), "00") << fresh.dump();
        EXPECT_FALSE(fresh["data"].contains("status")) << fresh.dump();
        EXPECT_EQ(fresh["data"].value("deadlineDay", ""), "30");
    }
    // The first simulator is gone by now, so nothing writes over the edit made here.
    Json kept = Json::parse(readFile(state));
    // A reference into kept, so that setting the status changes the document written back.
    // Indexing creates missing keys as null, which is why the next line checks for an object.
    Json& defaults = kept["data"]["activityStores"]["E1001"]["defaultActivity"];
    ASSERT_TRUE(defaults.is_object()) << kept["data"].dump();
    defaults["status"] = "0";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next simulator reads it.
    std::ofstream(state, std::ios::binary | std::ios::trunc) << kept.dump(1);

    StoreSim again(withState());
    const Json reply = defaultOf(again);
    ASSERT_EQ(reply.value("returnCode", ""), "00") << reply.dump();
    EXPECT_FALSE(reply["data"].contains("status")) << reply.dump();
    EXPECT_EQ(reply["data"]["rules"].size(), 2u) << "the rest is kept";
}

TEST_F(StoreSimStateTest, WithoutAStateFileEveryStartIsFresh) {
    std::string token;
    {
        // Default options name no state file, so the token exists only as long as this simulator
        // does.
        StoreSim first;
        token = signIn(first).first;
    }
    StoreSim again;
    EXPECT_EQ(call(again, "/lhmc/login.action", {{"phone", kPhone}, {"entId", "E1001"}, {"tokenId", token}})
                  .value("returnCode", ""),
              "-2");
}

TEST_F(StoreSimStateTest, ADamagedStateFileIsSetAsideWithAMessage) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text fails at a different depth: cut off in the middle, an array where data should be
    // an object, a sound outer shape with a number as session id, and no bytes at all.
    const Case cases[] = {
        {"not JSON", "{\"format\": \"store-sim state\", \"vers"},
        {"wrong shape", R"({"format": "store-sim state", "version": 1, "base": "x", "data": [], "sessions": []})"},
        {"bad session", R"({"format": "store-sim state", "version": 1, "base": "x", "data": {}, "sessions": [{"id": 7}]})"},
        {"empty", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies set aside in earlier rounds stay in the directory, so the number in the expected
        // name grows with the rounds: ".damaged-1" for the first case, ".damaged-4" for the last.
        ++n;
        { std::ofstream(state, std::ios::binary | std::ios::trunc) << c.text; }
        // Without this, a message from the round before could satisfy the checks below.
        fs::remove(dir / "stderr.txt");
        StoreSim sim(withState());
        // Starts from the fixtures and works.
        EXPECT_FALSE(signIn(sim).second.empty());
        const fs::path aside = state + ".damaged-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside));
        // Set aside means moved as it was: the damaged text must be there byte for byte.
        EXPECT_EQ(readFile(aside), c.text);
        const std::string err = readFile(dir / "stderr.txt");
        EXPECT_NE(err.find("cannot be used"), std::string::npos) << err;
        EXPECT_NE(err.find(aside.string()), std::string::npos) << err;
        // The new world is written in its place.
        EXPECT_EQ(Json::parse(readFile(state))["format"], "store-sim state");
    }
}

TEST_F(StoreSimStateTest, ATakenPortIsRefusedWithAClearMessage) {
    StoreSim first;
    // The real program is run here, because its exit code and message are what is tested. The
    // timeout bounds a run that would start serving after all, and 2>&1 is needed as popen reads
    // standard output alone.
    const std::string cmd = std::string("timeout 10 ") + std::string(buildpaths::binaryDir()) + "/store-sim" + " --port " + std::to_string(first.port()) + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // release() hands the pipe over, so it is closed once, here, where the exit status can be
    // read. A timeout also gives a status other than 0, so the message is checked as well.
    const int status = pclose(pipe.release());
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("port is taken"), std::string::npos) << out;
    EXPECT_NE(out.find(std::to_string(first.port())), std::string::npos) << out;
    // The first one still answers.
    EXPECT_NO_THROW(first.sessions());
}

TEST(StoreSimAuthoriseDevice, RefusesARequestWithoutItsFieldsAndTakesBothFormsOfTheId) {
    StoreSim sim;
    // Taken before the refusals, to show afterwards that none of them left a device behind.
    const auto devicesBefore = sim.state("/devices");
    struct Refused {
        const char* name;
        std::string body;
    };
    // Past the first two, each body has one thing wrong. The misplaced dashes still enclose 32 hex
    // digits, so only their positions can be the reason, and the last id has the right length but
    // ends in G.
    const Refused refused[] = {
        {"no body", ""},
        {"empty object", "{}"},
        {"no store", R"({"deviceId": "0123456789ABCDEF0123456789ABCDEF", "deviceName": "前台"})"},
        {"unknown store", R"({"deviceId": "0123456789ABCDEF0123456789ABCDEF", "entId": "E9", "deviceName": "前台"})"},
        {"no name", R"({"deviceId": "0123456789ABCDEF0123456789ABCDEF", "entId": "E1001"})"},
        {"short id", R"({"deviceId": "0123456789ABCDEF", "entId": "E1001", "deviceName": "前台"})"},
        {"dashes misplaced", R"({"deviceId": "0123-4567-89AB-CDEF-0123-4567-89AB-CDEF", "entId": "E1001", "deviceName": "x"})"},
        {"not hex", R"({"deviceId": "0123456789ABCDEF0123456789ABCDEG", "entId": "E1001", "deviceName": "前台"})"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto [status, reply] = control(sim, "/__sim/authorise-device", r.body);
        EXPECT_EQ(status, 400);
        EXPECT_FALSE(reply.value("error", "").empty());
    }
    EXPECT_EQ(sim.state("/devices"), devicesBefore);

    // The dashed, lower-case form of the identifier file is the device the
    // app names by 32 upper-case digits.
    const auto [status, reply] = control(
        sim, "/__sim/authorise-device",
        R"({"deviceId": "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d", "entId": "E1001", "deviceName": "前台"})");
    EXPECT_EQ(status, 200);
    // Logs in with the same digits, without dashes and in upper case, so the two forms must meet
    // in one stored id.
    EXPECT_EQ(call(sim, "/wxLogin/deviceLogin.action", {{"deviceId", "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D"}, {"entId", "E1001"}})
                  .value("returnCode", ""),
              "00");
}

TEST(StoreSimStatePart, APointerReadsThatPartAloneAndNullWhereNothingIs) {
    StoreSim sim;
    // One snapshot of the whole world, against which the partial reads are compared.
    const Json world = sim.state();
    ASSERT_TRUE(world["stores"].contains("E1001"));
    EXPECT_EQ(sim.state("/stores/E1001"), world["stores"]["E1001"]);
    EXPECT_EQ(sim.state("/stores/E1001/helpdeskUrl"), world["stores"]["E1001"]["helpdeskUrl"]);
    // A part not there (a store never read, a name with a space) is null,
    // not the whole world and not an error.
    EXPECT_TRUE(sim.state("/stores/E9").is_null());
    EXPECT_TRUE(sim.state("/stores/E1001/no such field").is_null());

    httplib::Client client("127.0.0.1", sim.port());
    // Sent by hand, to see the status itself: "stores" lacks the leading slash.
    const auto malformed = client.Get("/__sim/state?at=stores");
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 400) << "a pointer starts with /";
}

TEST(StoreSimStatePart, RequestsToAPathAreThoseAloneInTheOrderReceived) {
    StoreSim sim;
    const std::string verify = "/sdm/vcode/verifyCode.action";
    call(sim, verify, {{"phone", kPhone}, {"code", "1"}});
    call(sim, kFigures, {{"entId", "E1001"}});
    // Same path as the first call but with a session, and a different code to tell the two apart.
    call(sim, verify + ";jsessionid=S1", {{"phone", kPhone}, {"code", "2"}});
    const auto to = sim.requestsTo(verify);
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to[0]["params"].value("code", ""), "1");
    EXPECT_EQ(to[1]["params"].value("code", ""), "2") << "the session suffix is not part of the path";
    EXPECT_EQ(sim.requestsTo(kFigures).size(), 1u);
    EXPECT_TRUE(sim.requestsTo("/sdm/vcode").empty()) << "the whole path, not its start";
    // Three calls were made and three are listed, so reading the log adds nothing to it.
    EXPECT_EQ(sim.requests().size(), 3u);
}

TEST(StoreSimStatePart, RepliesAreCompressedWithGzipWhereverTheClientAlsoTakesBrotli) {
    StoreSim sim;
    httplib::Client client("127.0.0.1", sim.port());
    // The body is left as it was sent; only the header matters here.
    client.set_decompress(false);
    const struct {
        const char* accepted;
        const char* encoding;
    } cases[] = {
        {"gzip, deflate, br", "gzip"},
        {"br;q=1.0, gzip;q=0.5", "gzip"},
        {"br", ""},
        {"identity", ""},
    };
    // An empty encoding stands for a reply without the header. Brotli is not chosen even when it
    // has the higher q value, and a client that takes only br gets the reply uncompressed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accepted);
        const auto res = client.Get("/__sim/state", {{"Accept-Encoding", c.accepted}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
    }
}

} // namespace
