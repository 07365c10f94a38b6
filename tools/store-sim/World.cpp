/*
 * Keeps the simulated store's world in memory: one JSON tree, data_, with the sessions beside it.
 * Construction fills data_ from the fixtures, builds the routes with fixed replies and, when a
 * state file is named, lays the saved world over the fixtures and writes it back; the order
 * matters because loading the state fills its gaps from what the fixtures gave. Lookups hand out
 * pointers into data_, so the world is changed in place, and persist() finds out whether anything
 * changed by comparing the whole text with the last one written. Reply builders, strict text
 * checks and the tables that registrars fill stand beside it.
 */
#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace sim {

// True for a key sent with an empty value too, which param() alone cannot tell from an absent one
// when def is "".
bool Call::has(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return true;
    return false;
}

// The last value wins when a key is repeated: with a=1 and a=2, param("a") gives "2". A key
// present with an empty value gives "", not def.
std::string Call::param(const std::string& key, const std::string& def) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : params)
        if (k == key) found = &v;
    return found ? *found : def;
}

// Entries of extra overwrite the standard two, so a caller can replace returnCode or returnMsg. An
// extra that is no object, such as null, leaves the bare success reply.
Json ok(Json extra) {
    Json reply = {{"returnCode", "00"}, {"returnMsg", "成功"}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = it.value();
    return reply;
}

Json fail(const std::string& code, const std::string& msg) {
    return {{"returnCode", code}, {"returnMsg", msg}};
}

Json badField() { return fail("01", "参数错误"); }

bool plainId(const std::string& id) {
    // The parameter is unsigned char because isalnum is undefined for negative values, which bytes
    // of UTF-8 text can be as plain char. An empty id is refused, and so are "." and "/".
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// Takes digits only, so "-5", "+5" and " 5" give nullopt while "007" gives 7. Keep maxDigits at 18
// or less: a 19-digit number can exceed int64.
std::optional<std::int64_t> wholeNumber(const std::string& s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The limit of 12 digits keeps the value well inside long long, so stoll cannot throw here. "1250"
// gives 1250; "12.50" gives nullopt because of the point.
std::optional<long long> wholeFen(const std::string& text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    for (unsigned char ch : text)
        if (!std::isdigit(ch)) return std::nullopt;
    return std::stoll(text);
}

std::vector<Route>& routeTable() {
    // A static inside the function is built on first use, so a registrar that runs during static
    // initialisation in another source file finds the table ready. The other two tables below rely
    // on the same.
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
    // Registering a path again replaces its earlier handler, unlike routeTable(), where entries
    // are only appended.
    openRouteTable()[path] = std::move(handler);
}

ServerHooks& serverHooks() {
    static ServerHooks hooks;
    return hooks;
}

// Either function may be empty; it is then left out, so the lists hold only callable hooks.
ServerHookRegistrar::ServerHookRegistrar(std::function<void()> onReset, std::function<void()> onStop) {
    if (onReset) serverHooks().reset.push_back(std::move(onReset));
    if (onStop) serverHooks().stop.push_back(std::move(onStop));
}

// Walks arrays and objects to any depth and changes text values only; object keys stay as they
// are.
void replaceInTexts(Json& j, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.find(from) == std::string::npos) return;
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again: "a" to "aa" turns "ba" into "baa" and stops.
        for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
            s.replace(pos, from.size(), to);
        j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& v : j) replaceInTexts(v, from, to);
    }
}

void substituteBase(Json& j, const std::string& base) { replaceInTexts(j, "{base}", base); }

namespace {
Json readJsonFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        // The parser's message does not name the file, so the path is put in front. Callers see
        // the same exception type as for a file that cannot be read.
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}
} // namespace

World::World(std::string fixturesDir, std::string base, std::string stateFile)
    : fixturesDir_(std::move(fixturesDir)), base_(std::move(base)), stateFile_(std::move(stateFile)) {
    std::random_device rd;
    // Two draws are joined into one 64-bit seed, so each run hands out different session ids.
    seed_ = (static_cast<unsigned long long>(rd()) << 32) ^ rd();
    load();
    loadReplies();
    if (!stateFile_.empty()) {
        loadState();
        // Writes at once, so a first start, or one whose state file was refused, has a usable file
        // before anything changes.
        persist();
    }
}

// The fixed-reply routes are kept, and the state file keeps the old world until the next
// persist().
void World::reset() {
    sessions_.clear();
    load();
}

// ---- the state file

namespace {
constexpr const char* kStateFormat = "store-sim state";
constexpr int kStateVersion = 1;

// Why a state text cannot be used, or "" when it can.
std::string stateProblem(const Json& state) {
    if (!state.is_object()) return "not a JSON object";
    // A "format" that is not text makes value() throw a Json exception, which loadState() catches
    // and reports as the problem.
    if (state.value("format", "") != kStateFormat) return "not a store-sim state file";
    // contains() has to come first, because operator[] on a const object must not be given a
    // missing key. The integer check refuses 1.0, which would compare equal to 1.
    if (!state.contains("version") || !state["version"].is_number_integer() || state["version"] != kStateVersion)
        return "unknown version";
    if (!state.contains("base") || !state["base"].is_string()) return "no base address";
    if (!state.contains("data") || !state["data"].is_object()) return "no world data";
    if (!state.contains("sessions") || !state["sessions"].is_array()) return "no sessions";
    // loadState() reads these fields without further checks, so a field added there needs its
    // check here.
    for (const auto& s : state["sessions"]) {
        if (!s.is_object()) return "a session is not an object";
        for (const char* key : {"id", "kind", "entId", "phone", "deviceId"})
            if (!s.contains(key) || !s[key].is_string()) return std::string("a session has no text \"") + key + "\"";
        if (!s.contains("expired") || !s["expired"].is_boolean()) return "a session has no \"expired\"";
        if (s["id"].get<std::string>().empty()) return "a session has an empty id";
    }
    return "";
}

// Moves a state file that cannot be used out of the way; returns where to.
std::string setAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // Takes the first free number, so earlier damaged files are kept: with ".damaged-1" present
    // the file becomes ".damaged-2". An empty result means the file was not moved.
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        return ec ? std::string() : aside.string();
    }
    return "";
}

// Writes beside the target, flushes with fsync and only then renames. The rename stays within one
// directory and swaps the name in one step, so a reader or a crash meets the old text or the new
// one, not a part.
bool writeWhole(const std::string& path, const std::string& text, std::string& why) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal that arrives before any byte is written is no failure; the same piece is
            // tried again.
            if (errno == EINTR) continue;
            // The reason is taken before close and unlink, which may change errno.
            why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}
} // namespace

Json World::stateJson() const {
    Json sessions = Json::array();
    for (const auto& [id, s] : sessions_)
        sessions.push_back({{"id", s.id},
                            {"kind", s.kind},
                            {"entId", s.entId},
                            {"phone", s.phone},
                            {"deviceId", s.deviceId},
                            {"expired", s.expired}});
    // The base is saved so that a later run with another base can find and rewrite the addresses
    // held in data.
    return {{"format", kStateFormat}, {"version", kStateVersion}, {"base", base_}, {"data", data_},
            {"sessions", sessions}};
}

void World::loadState() {
    namespace fs = std::filesystem;
    const fs::path file(stateFile_);
    std::error_code ec;
    if (!fs::exists(file, ec)) return; // first start: the fixtures
    std::string problem;
    Json state;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problem = "cannot be opened";
        } else {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                state = Json::parse(text);
                problem = stateProblem(state);
            } catch (const Json::exception& e) {
                problem = e.what();
            }
        }
    }
    // data_ still holds the fixtures here and no session exists, so returning is enough for a
    // fresh start.
    if (!problem.empty()) {
        const std::string aside = setAside(file);
        std::cerr << "store-sim: the state file " << stateFile_ << " cannot be used (" << problem << "); "
                  << (aside.empty() ? "it could not be moved aside and will be replaced"
                                    : "it was moved aside to " + aside)
                  << ". Starting from the fixtures." << std::endl;
        return;
    }
    Json data = std::move(state["data"]);
    // Addresses written by a simulator on another port point here now.
    const std::string oldBase = state["base"].get<std::string>();
    if (oldBase != base_) replaceInTexts(data, oldBase, base_);
    // Collections the fixtures gained since the file was written.
    for (auto it = data_.begin(); it != data_.end(); ++it)
        if (!data.contains(it.key())) data[it.key()] = it.value();
    data_ = std::move(data);
    sessions_.clear();
    for (const auto& s : state["sessions"]) {
        Session session;
        session.id = s["id"].get<std::string>();
        session.kind = s["kind"].get<std::string>();
        session.entId = s["entId"].get<std::string>();
        session.phone = s["phone"].get<std::string>();
        session.deviceId = s["deviceId"].get<std::string>();
        session.expired = s["expired"].get<bool>();
        sessions_[session.id] = session;
    }
}

bool World::persist() {
    if (stateFile_.empty()) return true;
    // With the replace handler, text that is not valid UTF-8 is written with replacement
    // characters; the default handler would throw.
    const std::string text = stateJson().dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    if (text == savedState_) return true;
    std::string why;
    if (!writeWhole(stateFile_, text, why)) {
        // Reported once per run of failures. savedState_ stays unchanged, so the next call tries
        // the write again even if the world has not changed since.
        if (!saveFailed_)
            std::cerr << "store-sim: cannot write the state file " << stateFile_ << ": " << why
                      << " (the world goes on in memory)" << std::endl;
        saveFailed_ = true;
        return false;
    }
    if (saveFailed_) std::cerr << "store-sim: the state file " << stateFile_ << " is written again" << std::endl;
    saveFailed_ = false;
    savedState_ = text;
    return true;
}

// Both files are read before data_ is touched, so one that is missing or malformed throws with the
// old data still in place. Sessions are not cleared here; reset() does that.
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
    // Has to come after the fixtures are copied in, since it rewrites the "{base}" marks in their
    // texts.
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
    // A directory is listed in no fixed order; sorting gives the routes the same order on every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Json spec = readJsonFile(f);
        substituteBase(spec, base_);
        Route r;
        // "path" is the one required entry: at() throws without it, while the other entries have
        // defaults.
        r.path = spec.at("path").get<std::string>();
        if (r.path.empty() || r.path[0] != '/') r.path = "/" + r.path;
        r.access = spec.value("session", true) ? Access::Session : Access::Plain;
        r.contentType = spec.value("contentType", r.contentType);
        const Json required = spec.value("required", Json::array());
        // A given reply is used as it stands, without the success fields being added; ok() serves
        // only when "reply" is absent.
        const Json reply = spec.value("reply", ok());
        const Json byStore = spec.value("byStore", Json::object());
        // The parts are captured by value because spec ends with this pass of the loop. An empty
        // parameter counts as missing, and that check comes before the store's own reply and the
        // common one.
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

// The pointer leads into data_, so changes through it are kept. It must not be held across a
// reload or a change to the size of the array; the same goes for device().
Json* World::boss(const std::string& phone) {
    for (auto& b : data_["bosses"])
        if (b.value("phone", "") == phone) return &b;
    return nullptr;
}

Json* World::store(const std::string& entId) {
    auto& stores = data_["stores"];
    // find() leaves the stores untouched for an unknown id, where operator[] would add an empty
    // entry.
    auto it = stores.find(entId);
    return it == stores.end() ? nullptr : &*it;
}

Json* World::device(const std::string& deviceId) {
    for (auto& d : data_["devices"])
        if (d.value("deviceId", "") == deviceId) return &d;
    return nullptr;
}

// Gives "" for an unknown store, a missing key and a value that is not text alike.
std::string World::storeText(const std::string& entId, const std::string& key) {
    Json* s = store(entId);
    if (!s || !s->contains(key) || !(*s)[key].is_string()) return "";
    return (*s)[key].get<std::string>();
}

std::string World::randomHex(int bytes) {
    static const char* digits = "0123456789ABCDEF";
    // The seed moves on with each call, since the same seed would repeat the same text. Each byte
    // gives two digits, high half first: 171 becomes "AB", and 16 bytes make 32 characters.
    std::mt19937_64 gen(seed_++);
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        auto b = static_cast<unsigned>(gen() & 0xff);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The reference leads to the stored session, so the caller can fill in phone and deviceId
// directly. It ends when the session is closed or the world is reset.
Session& World::openSession(const std::string& kind, const std::string& entId) {
    Session s;
    s.id = randomHex(16);
    s.kind = kind;
    s.entId = entId;
    auto [it, _] = sessions_.emplace(s.id, s);
    return it->second;
}

// An expired session looks the same as an unknown one here, though it stays listed in sessions()
// until it is closed.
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

// Without an id every session is expired. The count covers only those that were still live, so a
// second call returns 0.
int World::expire(const std::optional<std::string>& id) {
    int n = 0;
    for (auto& [sid, s] : sessions_) {
        if (id && sid != *id) continue;
        if (!s.expired) ++n;
        s.expired = true;
    }
    return n;
}

int World::expireDevice(const std::string& deviceId) {
    int n = 0;
    for (auto& [sid, s] : sessions_) {
        // Sessions of other kinds are left alone even when they carry the same device id.
        if (s.kind != "device" || s.deviceId != deviceId) continue;
        if (!s.expired) ++n;
        s.expired = true;
    }
    return n;
}

void World::closeSession(const std::string& id) { sessions_.erase(id); }

} // namespace sim
