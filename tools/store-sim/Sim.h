#pragma once
// The store simulator: a loopback stand-in for the store server and the maker's
// web host, for tests and the demo. It speaks their API as the app uses it
// (GB18030 form bodies, the returnCode / returnMsg envelope, the JSESSIONID
// cookie, "111" for an unknown or expired session) and keeps just the state the
// flows need. Everything it knows at start comes from the JSON files of the
// fixtures folder.
//
// Adding a path: in a routes file, register it with SIM_ROUTES and answer from
// the world state (a few lines), or, for a reply that never changes, drop a JSON
// file into fixtures/replies (see README.md).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

using Json = nlohmann::json;

struct Session {
    std::string id;
    std::string kind; // "boss" or "device"
    std::string entId;
    std::string phone;    // boss sessions
    std::string deviceId; // device sessions
    bool expired = false;
};

struct Part {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

class World;

// One request as a route sees it.
struct Call {
    std::string method;
    std::string target;    // as received
    std::string path;      // route path: node prefix and ";jsessionid=..." removed
    std::string node;      // node prefix the request came through ("" for none)
    std::vector<std::pair<std::string, std::string>> params; // decoded, in order
    std::vector<Part> parts; // multipart bodies, in order
    std::optional<std::string> sessionId; // from ";jsessionid=" in the URL
    std::optional<std::string> cookieSessionId; // the JSESSIONID cookie of the request
    Session* session = nullptr;           // the live session (session routes only)
    std::vector<std::pair<std::string, std::string>> replyHeaders; // e.g. Set-Cookie
    // A reply that is no JSON envelope (a web page): its body and content
    // type, sent instead of what the handler returns.
    std::optional<std::pair<std::string, std::string>> rawReply;
    int rawStatus = 200;

    bool has(const std::string& key) const;
    // The last value given for key, or def.
    std::string param(const std::string& key, const std::string& def = "") const;
};

// What a route answers: a JSON envelope. Helpers fill returnCode / returnMsg.
Json ok(Json extra = Json::object());
Json fail(const std::string& code, const std::string& msg);
// The reply to a missing or malformed field.
Json badField();
// An id that may name a fixture file: letters, digits, "_" and "-".
bool plainId(const std::string& id);
// A whole number of 1 to maxDigits digits (leading zeros allowed), else nothing.
std::optional<std::int64_t> wholeNumber(const std::string& s, std::size_t maxDigits = 18);
// Whole fen: digits only, at most 12.
std::optional<long long> wholeFen(const std::string& text);

using Handler = std::function<Json(Call&, World&)>;

enum class Access {
    Plain,   // no session needed
    Session, // needs a live session given as ";jsessionid=" in the URL, else "111"
};

struct Route {
    std::string path; // with a leading "/"
    Access access = Access::Session;
    Handler handler;
    std::string contentType = "application/json;charset=UTF-8";
};

// Routes register themselves at start-up (one registrar per routes file).
std::vector<Route>& routeTable();
struct RouteRegistrar {
    explicit RouteRegistrar(std::vector<Route> routes);
};

// Paths served outside the world's lock and left out of the request log, for
// calls that wait (the push channel's long poll). Their handlers keep their own
// state and locks and never touch the world.
struct OpenCall {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> params; // query, decoded as UTF-8
    std::string body;                                        // as received
    std::string param(const std::string& key, const std::string& def = "") const {
        for (auto it = params.rbegin(); it != params.rend(); ++it)
            if (it->first == key) return it->second;
        return def;
    }
};
struct OpenReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};
using OpenHandler = std::function<OpenReply(const OpenCall&)>;
std::map<std::string, OpenHandler>& openRouteTable();
// Queues a remote notification (userInfo) on the push channel for the device
// with that token; false for a token that is not hexadecimal.
bool queuePush(const std::string& regId, const Json& userInfo);
// Queues it for every device that has listened since the last reset; answers
// how many.
int queuePushToListening(const Json& userInfo);
// The push telling a staff device its store, server, name and rights: 1101
// (granted) or 1104 (rights changed), from its device record
// (RoutesAuth.cpp).
Json deviceRightsPush(World& w, const Json& device, int bizType);
// Queues it for the store's other devices, as the store server tells them of
// a change one device made: every push registration of store entId
// (registerLHMC's userAcount) but those of the device whose session made the
// request (a staff device by its id, a boss's phone by the phone of the
// session it registered under). Answers how many (RoutesAccount.cpp).
int pushToOtherDevices(World& w, const Session& from, const Json& userInfo);
struct OpenRouteRegistrar {
    OpenRouteRegistrar(const std::string& path, OpenHandler handler);
};
// Called on "/__sim/reset" and when the server stops.
struct ServerHooks {
    std::vector<std::function<void()>> reset;
    std::vector<std::function<void()>> stop;
};
ServerHooks& serverHooks();
struct ServerHookRegistrar {
    ServerHookRegistrar(std::function<void()> onReset, std::function<void()> onStop);
};

// The simulated world: fixture data plus what the flows change. Routes run one
// at a time (the server holds the world's lock around each call).
//
// With a state file, the world outlives the process as a real server's would:
// everything in data() and the sessions are written to that file whenever
// they changed (persist(), called by the server after every call; written
// whole under another name, synced and renamed), and read back at start. A
// state file that cannot be read is moved aside ("<file>.damaged-<n>") with a
// message on stderr, and the world starts from the fixtures. Top-level
// collections that the fixtures have and the file lacks are taken from the
// fixtures. Without a state file (the tests) every start is fresh.
class World {
public:
    // base: "http://127.0.0.1:<port>", substituted for "{base}" in fixtures
    // (and for the base a state file was written with).
    World(std::string fixturesDir, std::string base, std::string stateFile = "");

    void reset(); // back to the fixtures
    // Writes the state file when the world changed since it was last written.
    // Returns false when writing failed (said once on stderr).
    bool persist();
    const std::string& stateFile() const { return stateFile_; }

    const std::string& base() const { return base_; }
    const std::string& fixturesDir() const { return fixturesDir_; }
    Json& data() { return data_; } // bosses, stores, devices, and the rest

    // Fixture lookups (nullptr when unknown).
    Json* boss(const std::string& phone);
    Json* store(const std::string& entId);
    Json* device(const std::string& deviceId);
    // Text value of a store's field (stores are fixture objects).
    std::string storeText(const std::string& entId, const std::string& key);

    // Sessions.
    Session& openSession(const std::string& kind, const std::string& entId);
    Session* liveSession(const std::string& id);
    std::vector<Session> sessions() const;
    int expire(const std::optional<std::string>& id); // all when no id
    // Expires the sessions of a staff device (removed from its store);
    // answers how many were live.
    int expireDevice(const std::string& deviceId);
    void closeSession(const std::string& id);

    // Random upper-case hexadecimal text.
    std::string randomHex(int bytes);

    // Static replies loaded from fixtures/replies.
    const std::vector<Route>& fixtureRoutes() const { return fixtureRoutes_; }

private:
    void load();
    void loadReplies();
    void loadState();
    Json stateJson() const;
    std::string fixturesDir_;
    std::string base_;
    std::string stateFile_;
    std::string savedState_;  // the text last written to (or read from) the state file
    bool saveFailed_ = false;
    Json data_;
    std::map<std::string, Session> sessions_;
    std::vector<Route> fixtureRoutes_;
    unsigned long long seed_ = 0;
};

// A picture of fixtures/pictures for a GET path ("/pictures/..." on a store's
// node, "/m/pictures/..." on the mobile site): its bytes and content type, or
// nothing (RoutesPictures.cpp).
std::optional<std::pair<std::string, std::string>> fixturePicture(const std::string& fixturesDir,
                                                                  const std::string& path);

// Ends the review of a store's promotion page ("/__sim/review-page",
// RoutesActivity.cpp): {"entId", "pass"}; {"error"} when refused.
Json reviewPage(World& w, const Json& in);

// A picture uploaded by the app for a GET path "/pictures/uploads/..." (its
// JPEG bytes), or nothing (RoutesDishPictures.cpp).
std::optional<std::string> uploadedPicture(World& w, const std::string& path);

// Replaces "{base}" in every text of j.
void substituteBase(Json& j, const std::string& base);
// Replaces every `from` in every text of j (keys stay) with `to`.
void replaceInTexts(Json& j, const std::string& from, const std::string& to);

} // namespace sim

#define SIM_CAT2(a, b) a##b
#define SIM_CAT(a, b) SIM_CAT2(a, b)
// SIM_ROUTES({ {"/path.action", sim::Access::Session, handler}, ... });
#define SIM_ROUTES(...) static ::sim::RouteRegistrar SIM_CAT(simRoutes_, __LINE__)(std::vector<::sim::Route> __VA_ARGS__)
