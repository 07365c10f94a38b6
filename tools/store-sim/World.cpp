#include "Sim.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>

namespace sim {

bool Call::has(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return true;
    return false;
}

std::string Call::param(const std::string& key, const std::string& def) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : params)
        if (k == key) found = &v;
    return found ? *found : def;
}

Json ok(Json extra) {
    Json reply = {{"returnCode", "00"}, {"returnMsg", "成功"}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = it.value();
    return reply;
}

Json fail(const std::string& code, const std::string& msg) {
    return {{"returnCode", code}, {"returnMsg", msg}};
}

std::vector<Route>& routeTable() {
    static std::vector<Route> table;
    return table;
}

RouteRegistrar::RouteRegistrar(std::vector<Route> routes) {
    for (auto& r : routes) routeTable().push_back(std::move(r));
}

std::map<std::string, OpenHandler>& openRouteTable() {
    static std::map<std::string, OpenHandler> table;
    return table;
}

OpenRouteRegistrar::OpenRouteRegistrar(const std::string& path, OpenHandler handler) {
    openRouteTable()[path] = std::move(handler);
}

ServerHooks& serverHooks() {
    static ServerHooks hooks;
    return hooks;
}

ServerHookRegistrar::ServerHookRegistrar(std::function<void()> onReset, std::function<void()> onStop) {
    if (onReset) serverHooks().reset.push_back(std::move(onReset));
    if (onStop) serverHooks().stop.push_back(std::move(onStop));
}

void substituteBase(Json& j, const std::string& base) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        const std::string key = "{base}";
        for (size_t pos = s.find(key); pos != std::string::npos; pos = s.find(key, pos + base.size()))
            s.replace(pos, key.size(), base);
        j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& v : j) substituteBase(v, base);
    }
}

namespace {
Json readJsonFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}
} // namespace

World::World(std::string fixturesDir, std::string base)
    : fixturesDir_(std::move(fixturesDir)), base_(std::move(base)) {
    std::random_device rd;
    seed_ = (static_cast<unsigned long long>(rd()) << 32) ^ rd();
    load();
    loadReplies();
}

void World::reset() {
    sessions_.clear();
    load();
}

void World::load() {
    namespace fs = std::filesystem;
    const fs::path dir(fixturesDir_);
    Json accounts = readJsonFile(dir / "accounts.json");
    Json stores = readJsonFile(dir / "stores.json");
    data_ = Json::object();
    data_["bosses"] = accounts.value("bosses", Json::array());
    data_["devices"] = accounts.value("devices", Json::array());
    data_["defaultSmsCode"] = accounts.value("defaultSmsCode", "");
    data_["stores"] = stores;
    // State the flows build up.
    data_["tokens"] = Json::object();       // phone -> token of the last verification
    data_["smsSent"] = Json::object();      // phone -> how many codes were asked for
    data_["push"] = Json::object();         // regId -> registration
    data_["pendingAuths"] = Json::object(); // authId -> device waiting for the boss
    data_["sendMsgSwitch"] = Json::object(); // device id -> "0" on / "1" off
    data_["feedback"] = Json::array();
    substituteBase(data_, base_);
}

void World::loadReplies() {
    namespace fs = std::filesystem;
    fixtureRoutes_.clear();
    const fs::path dir = fs::path(fixturesDir_) / "replies";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Json spec = readJsonFile(f);
        substituteBase(spec, base_);
        Route r;
        r.path = spec.at("path").get<std::string>();
        if (r.path.empty() || r.path[0] != '/') r.path = "/" + r.path;
        r.access = spec.value("session", true) ? Access::Session : Access::Plain;
        r.contentType = spec.value("contentType", r.contentType);
        const Json required = spec.value("required", Json::array());
        const Json reply = spec.value("reply", ok());
        const Json byStore = spec.value("byStore", Json::object());
        r.handler = [required, reply, byStore](Call& call, World&) -> Json {
            for (const auto& key : required)
                if (call.param(key.get<std::string>()).empty())
                    return fail("01", "参数错误");
            if (call.session && byStore.contains(call.session->entId))
                return byStore.at(call.session->entId);
            return reply;
        };
        fixtureRoutes_.push_back(std::move(r));
    }
}

Json* World::boss(const std::string& phone) {
    for (auto& b : data_["bosses"])
        if (b.value("phone", "") == phone) return &b;
    return nullptr;
}

Json* World::store(const std::string& entId) {
    auto& stores = data_["stores"];
    auto it = stores.find(entId);
    return it == stores.end() ? nullptr : &*it;
}

Json* World::device(const std::string& deviceId) {
    for (auto& d : data_["devices"])
        if (d.value("deviceId", "") == deviceId) return &d;
    return nullptr;
}

std::string World::storeText(const std::string& entId, const std::string& key) {
    Json* s = store(entId);
    if (!s || !s->contains(key) || !(*s)[key].is_string()) return "";
    return (*s)[key].get<std::string>();
}

std::string World::randomHex(int bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::mt19937_64 gen(seed_++);
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        auto b = static_cast<unsigned>(gen() & 0xff);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

Session& World::openSession(const std::string& kind, const std::string& entId) {
    Session s;
    s.id = randomHex(16);
    s.kind = kind;
    s.entId = entId;
    auto [it, _] = sessions_.emplace(s.id, s);
    return it->second;
}

Session* World::liveSession(const std::string& id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end() || it->second.expired) return nullptr;
    return &it->second;
}

std::vector<Session> World::sessions() const {
    std::vector<Session> out;
    for (const auto& [id, s] : sessions_) out.push_back(s);
    return out;
}

int World::expire(const std::optional<std::string>& id) {
    int n = 0;
    for (auto& [sid, s] : sessions_) {
        if (id && sid != *id) continue;
        if (!s.expired) ++n;
        s.expired = true;
    }
    return n;
}

void World::closeSession(const std::string& id) { sessions_.erase(id); }

} // namespace sim
