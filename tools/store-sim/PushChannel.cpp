// The push channel: the stand-in for the phone's push service between the
// store server and the devices.
//
// A device listens with a long poll, GET "/push/poll?regId=HEX&after=N&wait=S":
// the reply comes as soon as messages newer than N are queued for its token,
// or after S seconds (at most 25, default 20) with none; it is
// {"returnCode": "00", "messages": [{"seq": n, "userInfo": {...}}]}. Asking
// with after=N drops the messages up to N (the device has them).
//
// Tests and the demo send with POST "/__sim/push" {"userInfo": {...}} and,
// optionally, "regId": that device only (queued even before it first
// listens); without it, every device that has listened since the last reset.
// The answer tells how many devices the message was queued for.
//
// These paths run outside the world's lock and are not recorded; a reset
// forgets every device and message, and stopping the server answers the
// waiting polls at once.

#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace sim {
namespace {

struct Message {
    std::uint64_t seq;
    Json userInfo;
};

struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::deque<Message>> queues; // regId -> messages not yet acknowledged
    std::uint64_t seq = 0;
    std::uint64_t generation = 0; // moves on reset and stop: waiting polls answer
    bool stopping = false;
};

Channel& channel() {
    static Channel c;
    return c;
}

constexpr size_t kMaxQueued = 200;

bool validRegId(const std::string& id) {
    return !id.empty() && id.size() <= 256 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string lowerHex(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

OpenReply badRequest(const std::string& why) { return {400, Json{{"error", why}}.dump(), "application/json"}; }

OpenReply poll(const OpenCall& call) {
    const std::string regId = lowerHex(call.param("regId"));
    if (!validRegId(regId)) return badRequest("regId must be hexadecimal");
    std::uint64_t after = 0;
    int waitSeconds = 20;
    try {
        if (!call.param("after").empty()) after = std::stoull(call.param("after"));
        if (!call.param("wait").empty()) waitSeconds = std::clamp(std::stoi(call.param("wait")), 0, 25);
    } catch (const std::exception&) {
        return badRequest("after and wait must be numbers");
    }

    Channel& ch = channel();
    std::unique_lock lock(ch.mutex);
    auto& queue = ch.queues[regId];
    while (!queue.empty() && queue.front().seq <= after) queue.pop_front();
    const auto gen = ch.generation;
    ch.changed.wait_for(lock, std::chrono::seconds(waitSeconds), [&] {
        if (ch.stopping || ch.generation != gen) return true;
        auto it = ch.queues.find(regId);
        return it != ch.queues.end() && !it->second.empty();
    });
    Json messages = Json::array();
    if (auto it = ch.queues.find(regId); it != ch.queues.end() && ch.generation == gen)
        for (const auto& m : it->second) messages.push_back({{"seq", m.seq}, {"userInfo", m.userInfo}});
    return {200, ok({{"messages", messages}}).dump(-1, ' ', false, Json::error_handler_t::replace),
            "application/json;charset=UTF-8"};
}

OpenReply send(const OpenCall& call) {
    Json in;
    try {
        in = Json::parse(call.body.empty() ? std::string("{}") : call.body);
    } catch (const Json::exception& e) {
        return badRequest(std::string("bad JSON: ") + e.what());
    }
    if (!in.is_object() || !in.contains("userInfo")) return badRequest("push needs a userInfo");
    Channel& ch = channel();
    std::lock_guard lock(ch.mutex);
    std::vector<std::string> targets;
    if (in.contains("regId")) {
        const std::string id = in["regId"].is_string() ? lowerHex(in["regId"].get<std::string>()) : "";
        if (!validRegId(id)) return badRequest("regId must be hexadecimal");
        targets.push_back(id);
    } else {
        for (const auto& [id, q] : ch.queues) targets.push_back(id);
    }
    const std::uint64_t seq = ++ch.seq;
    for (const auto& id : targets) {
        auto& q = ch.queues[id];
        q.push_back({seq, in["userInfo"]});
        while (q.size() > kMaxQueued) q.pop_front();
    }
    ch.changed.notify_all();
    return {200, Json{{"ok", true}, {"seq", seq}, {"devices", targets.size()}}.dump(), "application/json"};
}

OpenReply devices(const OpenCall&) {
    Channel& ch = channel();
    std::lock_guard lock(ch.mutex);
    Json out = Json::array();
    for (const auto& [id, q] : ch.queues) out.push_back({{"regId", id}, {"queued", q.size()}});
    return {200, out.dump(), "application/json"};
}

OpenRouteRegistrar pollRoute("/push/poll", poll);
OpenRouteRegistrar sendRoute("/__sim/push", send);
OpenRouteRegistrar devicesRoute("/__sim/push/devices", devices);

ServerHookRegistrar hooks(
    [] { // reset
        Channel& ch = channel();
        std::lock_guard lock(ch.mutex);
        ch.queues.clear();
        ++ch.generation;
        ch.changed.notify_all();
    },
    [] { // stop
        Channel& ch = channel();
        std::lock_guard lock(ch.mutex);
        ch.stopping = true;
        ++ch.generation;
        ch.changed.notify_all();
    });

} // namespace

bool queuePush(const std::string& regId, const Json& userInfo) {
    const std::string id = lowerHex(regId);
    if (!validRegId(id)) return false;
    Channel& ch = channel();
    std::lock_guard lock(ch.mutex);
    auto& q = ch.queues[id];
    q.push_back({++ch.seq, userInfo});
    while (q.size() > kMaxQueued) q.pop_front();
    ch.changed.notify_all();
    return true;
}

int queuePushToListening(const Json& userInfo) {
    Channel& ch = channel();
    std::lock_guard lock(ch.mutex);
    const std::uint64_t seq = ++ch.seq;
    int n = 0;
    for (auto& [id, q] : ch.queues) {
        q.push_back({seq, userInfo});
        while (q.size() > kMaxQueued) q.pop_front();
        ++n;
    }
    ch.changed.notify_all();
    return n;
}

} // namespace sim
