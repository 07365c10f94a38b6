#include "Server.h"

#include "OrderStore.h"

#include <httplib.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

// ---------------------------------------------------------------- decoding

std::string toUtf8(const std::string& bytes, const std::string& charset) {
    if (bytes.empty()) return {};
    UErrorCode err = U_ZERO_ERROR;
    int32_t need = ucnv_convert("UTF-8", charset.c_str(), nullptr, 0, bytes.data(),
                                static_cast<int32_t>(bytes.size()), &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return bytes;
    std::string out(static_cast<size_t>(need), '\0');
    err = U_ZERO_ERROR;
    ucnv_convert("UTF-8", charset.c_str(), out.data(), need + 1, bytes.data(),
                 static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return bytes;
    return out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The charset parameter of a Content-Type, or def.
std::string charsetOf(const std::string& contentType, const std::string& def) {
    const std::string lc = lower(contentType);
    auto pos = lc.find("charset=");
    if (pos == std::string::npos) return def;
    std::string cs = contentType.substr(pos + 8);
    auto end = cs.find(';');
    if (end != std::string::npos) cs = cs.substr(0, end);
    cs.erase(std::remove(cs.begin(), cs.end(), '"'), cs.end());
    while (!cs.empty() && cs.back() == ' ') cs.pop_back();
    return cs.empty() ? def : cs;
}

// A device id as the app sends it: 32 upper-case hexadecimal digits. The
// dashed form of the device's identifier file (8-4-4-4-12) and lower case are
// taken too; anything else gives "".
std::string deviceIdOf(const std::string& given) {
    std::string id;
    for (size_t i = 0; i < given.size(); ++i) {
        const char c = given[i];
        if (c == '-' && given.size() == 36 && (i == 8 || i == 13 || i == 18 || i == 23)) continue;
        if (hexValue(c) < 0) return "";
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return id.size() == 32 ? id : "";
}

bool validUtf8(const std::string& s) {
    Json probe = s;
    try {
        (void)probe.dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}
} // namespace

std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body,
                                                           const std::string& charset) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string piece = body.substr(start, end - start);
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            std::string k = piece.substr(0, eq);
            std::string v = eq == std::string::npos ? "" : piece.substr(eq + 1);
            out.emplace_back(toUtf8(percentDecode(k), charset), toUtf8(percentDecode(v), charset));
        }
        start = end + 1;
    }
    return out;
}

namespace {

// The socket of the connection a request came on: the one whose local and
// peer ports are the request's (the simulator listens on loopback only).
int connectionSocket(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        struct stat st{};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0 || local.sin_family != AF_INET) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port) return fd;
    }
    return -1;
}

// Ends the connection of a request with no byte of an answer: a reset (RST:
// a TCP disconnect, which keeps the descriptor for the server to close) or
// an orderly close (FIN). What the server then writes fails and the
// connection is closed.
void endConnection(const httplib::Request& req, bool reset) {
    const int fd = connectionSocket(req);
    if (fd < 0) return;
    if (reset) {
        sockaddr unspec{};
        unspec.sa_family = AF_UNSPEC;
        ::connect(fd, &unspec, sizeof unspec);
    } else {
        ::shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

// ---------------------------------------------------------------- server

struct SimServer::Impl {
    Impl(std::string dir, std::string state) : fixturesDir(std::move(dir)), stateFile(std::move(state)) {}

    std::string fixturesDir;
    std::string stateFile;
    httplib::Server http;
    std::unique_ptr<World> world;
    int port = -1;

    std::mutex mutex; // world, log, overrides
    std::condition_variable released;
    std::uint64_t generation = 0; // moves on reset / release: delayed replies go out
    int held = 0;                 // requests held by delayMs and not yet handled
    std::condition_variable settled;
    std::vector<Json> log;
    std::uint64_t seq = 0;
    std::map<std::string, Json> overrides;

    std::vector<std::string> nodePrefixes() {
        // Path prefixes of the store servers named by the fixtures ("{base}/s1/").
        std::vector<std::string> out;
        for (const auto& [id, st] : world->data()["stores"].items()) {
            std::string url = st.value("helpdeskUrl", "");
            if (url.rfind(world->base(), 0) != 0) continue;
            std::string rest = url.substr(world->base().size());
            while (!rest.empty() && rest.back() == '/') rest.pop_back();
            if (!rest.empty()) out.push_back(rest[0] == '/' ? rest : "/" + rest);
        }
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
        return out;
    }

    const Route* findRoute(const std::string& path) {
        for (const auto& r : routeTable())
            if (r.path == path) return &r;
        for (const auto& r : world->fixtureRoutes())
            if (r.path == path) return &r;
        return nullptr;
    }

    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);
    void handleAdmin(const std::string& path, const httplib::Request& req, const std::string& body,
                     httplib::Response& res);
};

void SimServer::Impl::handle(const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader* reader) {
    Call call;
    call.method = req.method;
    call.target = req.target;

    std::string rawPath = req.target;
    std::string query;
    if (auto q = rawPath.find('?'); q != std::string::npos) {
        query = rawPath.substr(q + 1);
        rawPath = rawPath.substr(0, q);
    }
    if (auto semi = rawPath.find(';'); semi != std::string::npos) {
        std::string suffix = rawPath.substr(semi);
        rawPath = rawPath.substr(0, semi);
        const std::string key = ";jsessionid=";
        if (lower(suffix).rfind(key, 0) == 0) {
            std::string id = suffix.substr(key.size());
            if (auto more = id.find(';'); more != std::string::npos) id = id.substr(0, more);
            call.sessionId = id;
        }
    }

    // The session cookie, for plain paths that still need to know the store.
    {
        const std::string cookies = req.get_header_value("Cookie");
        std::size_t at = 0;
        while (at < cookies.size()) {
            std::size_t end = cookies.find(';', at);
            if (end == std::string::npos) end = cookies.size();
            std::string pair = cookies.substr(at, end - at);
            pair.erase(0, pair.find_first_not_of(' '));
            if (pair.rfind("JSESSIONID=", 0) == 0) call.cookieSessionId = pair.substr(11);
            at = end + 1;
        }
    }

    // Body.
    std::string body;
    const std::string contentType = req.get_header_value("Content-Type");
    if (reader) {
        if (req.is_multipart_form_data()) {
            (*reader)(
                [&](const httplib::MultipartFormData& file) {
                    call.parts.push_back({file.name, file.filename, file.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    if (!call.parts.empty()) call.parts.back().content.append(data, n);
                    return true;
                });
        } else {
            (*reader)([&](const char* data, size_t n) {
                body.append(data, n);
                return true;
            });
        }
    }

    if (auto open = openRouteTable().find(rawPath); open != openRouteTable().end()) {
        OpenCall oc{req.method, rawPath, parseForm(query, "UTF-8"), body};
        OpenReply reply = open->second(oc);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
        return;
    }

    if (rawPath.rfind("/__sim/", 0) == 0) {
        handleAdmin(rawPath, req, body, res);
        return;
    }

    // Parameters: the query, then the form body (GB18030 unless the request says
    // otherwise), then the text fields of a multipart body (UTF-8).
    const std::string formCharset = charsetOf(contentType, "GB18030");
    for (auto& kv : parseForm(query, formCharset)) call.params.push_back(std::move(kv));
    if (!req.is_multipart_form_data() && !body.empty())
        for (auto& kv : parseForm(body, formCharset)) call.params.push_back(std::move(kv));
    for (const auto& p : call.parts)
        if (p.filename.empty()) call.params.emplace_back(p.name, toUtf8(p.content, charsetOf(p.contentType, "UTF-8")));

    std::unique_lock lock(mutex);
    call.path = rawPath;
    for (const auto& prefix : nodePrefixes()) {
        if (call.path.rfind(prefix + "/", 0) == 0) {
            call.node = prefix;
            call.path = call.path.substr(prefix.size());
            break;
        }
    }

    // Record the request.
    Json entry;
    const std::uint64_t mySeq = ++seq;
    entry["seq"] = mySeq;
    entry["method"] = call.method;
    entry["target"] = call.target;
    entry["path"] = call.path;
    entry["node"] = call.node;
    entry["sessionId"] = call.sessionId ? Json(*call.sessionId) : Json(nullptr);
    entry["cookie"] = req.get_header_value("Cookie");
    entry["contentType"] = contentType;
    // The client's end of the connection: requests with one value came on
    // one connection.
    entry["connection"] = req.remote_port;
    entry["params"] = Json::object();
    entry["paramList"] = Json::array();
    for (const auto& [k, v] : call.params) {
        entry["params"][k] = v;
        entry["paramList"].push_back({k, v});
    }
    entry["parts"] = Json::array();
    for (const auto& p : call.parts) {
        Json jp = {{"name", p.name}, {"filename", p.filename}, {"contentType", p.contentType},
                   {"size", p.content.size()}};
        if (validUtf8(p.content)) jp["text"] = p.content;
        entry["parts"].push_back(jp);
    }
    log.push_back(entry);

    const Route* route = findRoute(call.path);

    // A reply set up by a test.
    Json override;
    if (auto it = overrides.find(call.path); it != overrides.end()) {
        Json& o = it->second;
        const int skip = o.value("skip", 0);
        int times = o.value("times", -1);
        if (skip > 0) {
            o["skip"] = skip - 1; // this request passes untouched
        } else if (times != 0) {
            override = o;
            if (times > 0) o["times"] = times - 1;
        }
    }
    // "loseReply": the answer is lost the way a network loses it.
    // - "close": the request is handled (the route runs, or the override
    //   answers), then the status line and headers go out and the connection
    //   closes before the body (a reply cut short);
    // - "timeout": handled when it arrives, and no answer until a reset or
    //   release, when the connection is closed: the client's time-out ends
    //   its wait;
    // - "fin": handled, then the connection is closed with no byte of the
    //   answer;
    // - "reset": handled, then the connection is reset (RST) with no byte of
    //   the answer;
    // - "short": handled, then the whole head and the body but its last
    //   byte go out and the connection closes (one byte short of the
    //   declared length);
    // - "drop": the connection is closed on arrival; nothing is done.
    const std::string lose = override.is_object() ? override.value("loseReply", "") : std::string();
    if (lose == "drop") {
        endConnection(req, false);
        res.status = 500;
        return;
    }
    struct LoseReply {
        Impl& self;
        std::unique_lock<std::mutex>& lock;
        const httplib::Request& req;
        httplib::Response& res;
        std::string how;
        ~LoseReply() {
            if (how == "fin" || how == "reset") {
                endConnection(req, how == "reset");
                return;
            }
            if (how == "short") {
                // The length the whole answer has; all of it but its last
                // byte is written before the connection closes.
                const std::string body = std::move(res.body);
                const std::string type = res.get_header_value("Content-Type");
                res.body.clear();
                res.set_content_provider(std::max<size_t>(body.size(), 1), type.empty() ? "application/json" : type,
                                         [body](size_t, size_t, httplib::DataSink& sink) {
                                             if (body.size() > 1) sink.write(body.data(), body.size() - 1);
                                             return false;
                                         });
                return;
            }
            if (how != "close" && how != "timeout") return;
            if (how == "timeout") {
                const auto gen = self.generation;
                self.released.wait(lock, [&] { return self.generation != gen; });
            }
            const std::string type = res.get_header_value("Content-Type");
            const size_t length = std::max<size_t>(res.body.size(), 1);
            res.body.clear();
            // Whatever the answer would have said is lost with it: the status
            // line is a plain 200, so only the cut reply is seen.
            res.status = 200;
            // The headers go out with the length of the answer; no byte of it
            // follows before the connection closes.
            res.set_content_provider(length, type.empty() ? "application/json" : type,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        }
    } loseReply{*this, lock, req, res, lose};

    // A held request counts until it has been handled, so that a release
    // answers only once the server has acted on what it let go.
    struct Held {
        Impl* self = nullptr;
        ~Held() {
            if (!self) return;
            --self->held;
            self->settled.notify_all();
        }
    } heldUntilHandled;
    if (!override.is_null() && override.contains("delayMs")) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(override.value("delayMs", 0));
        const auto gen = generation;
        ++held;
        heldUntilHandled.self = this;
        released.wait_until(lock, until, [&] { return generation != gen; });
    }

    const std::string routeType = route ? route->contentType : "application/json;charset=UTF-8";
    int status = 200;
    std::string type = routeType;
    if (!override.is_null()) {
        status = override.value("status", 200);
        type = override.value("contentType", routeType);
        // Extra reply headers, e.g. [["Set-Cookie", "JSESSIONID=A; Path=/"]].
        for (const auto& h : override.value("headers", Json::array()))
            if (h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string())
                res.set_header(h[0].get<std::string>(), h[1].get<std::string>());
        if (override.contains("body")) {
            res.status = status;
            res.set_content(override["body"].get<std::string>(), type);
            return;
        }
        if (override.contains("json")) {
            res.status = status;
            res.set_content(override["json"].dump(-1, ' ', false, Json::error_handler_t::replace), type);
            return;
        }
        if (override.contains("returnCode")) {
            res.status = status;
            res.set_content(fail(override["returnCode"].get<std::string>(), override.value("returnMsg", "")).dump(), type);
            return;
        }
        // A status alone is a server that failed before the route ran: that
        // status, no body, nothing changed.
        if (override.contains("status")) {
            res.status = status;
            res.set_content("", type);
            return;
        }
    }

    // Pictures of the fixtures (template and mobile-site pictures).
    if (!route && call.method == "GET")
        if (auto uploaded = uploadedPicture(*world, call.path)) {
            res.status = 200;
            res.set_content(*uploaded, "image/jpeg");
            return;
        }
    if (!route && call.method == "GET")
        if (auto picture = fixturePicture(world->fixturesDir(), call.path)) {
            res.status = 200;
            res.set_content(picture->first, picture->second);
            return;
        }
    if (!route) {
        res.status = 404;
        res.set_content("no such path: " + call.path, "text/plain");
        return;
    }

    Json reply;
    if (route->access == Access::Session) {
        call.session = call.sessionId ? world->liveSession(*call.sessionId) : nullptr;
        if (!call.session) reply = fail("111", "登录已过期，请重新登录");
    }
    if (reply.is_null()) {
        try {
            reply = route->handler(call, *world);
        } catch (const std::exception& e) {
            world->persist(); // whatever the handler changed before it failed
            res.status = 500;
            res.set_content(std::string("simulator error: ") + e.what(), "text/plain");
            return;
        }
    }
    world->persist();
    // The log shows how the route answered (scripts check that a request succeeded).
    if (reply.is_object() && reply.contains("returnCode"))
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)["seq"] == mySeq) {
                (*it)["returnCode"] = reply["returnCode"];
                break;
            }
    for (const auto& [k, v] : call.replyHeaders) res.set_header(k, v);
    res.status = status;
    if (call.rawReply) {
        res.status = call.rawStatus;
        res.set_content(call.rawReply->first, call.rawReply->second);
        return;
    }
    res.set_content(reply.dump(-1, ' ', false, Json::error_handler_t::replace), type);
}

void SimServer::Impl::handleAdmin(const std::string& path, const httplib::Request& req,
                                  const std::string& body, httplib::Response& res) {
    Json in = Json::object();
    if (!body.empty()) {
        try {
            in = Json::parse(body);
        } catch (const Json::exception& e) {
            res.status = 400;
            res.set_content(std::string("bad JSON: ") + e.what(), "text/plain");
            return;
        }
    }
    std::unique_lock lock(mutex);
    Json out = {{"ok", true}};
    if (path == "/__sim/requests" && req.method == "GET") {
        // "path": only the requests to that path, for a test that looks at
        // them again and again.
        if (req.has_param("path")) {
            const std::string only = req.get_param_value("path");
            out = Json::array();
            for (const auto& r : log)
                if (r.value("path", "") == only) out.push_back(r);
        } else {
            out = log;
        }
    } else if (path == "/__sim/requests/clear") {
        log.clear();
    } else if (path == "/__sim/reset") {
        log.clear();
        overrides.clear();
        world->reset();
        for (const auto& hook : serverHooks().reset) hook();
        ++generation;
        released.notify_all();
    } else if (path == "/__sim/release") {
        // Held replies go now, and a request still on its way when the test
        // released (sent together with one that was answered) is not held
        // after it: the delays are over until a test sets them again.
        for (auto& [overridden, o] : overrides) o.erase("delayMs");
        ++generation;
        released.notify_all();
        // Answered once the requests let go have been handled (their routes
        // ran), so the caller sees the server's state after them.
        settled.wait_for(lock, std::chrono::seconds(30), [&] { return held == 0; });
    } else if (path == "/__sim/expire") {
        std::optional<std::string> id;
        if (in.contains("sessionId")) id = in["sessionId"].get<std::string>();
        out["expired"] = world->expire(id);
    } else if (path == "/__sim/held") {
        // How many requests wait for their delay (or a release) now.
        out = {{"held", held}};
    } else if (path == "/__sim/sessions") {
        out = Json::array();
        for (const auto& s : world->sessions())
            out.push_back({{"id", s.id}, {"kind", s.kind}, {"entId", s.entId}, {"phone", s.phone},
                           {"deviceId", s.deviceId}, {"expired", s.expired}});
    } else if (path == "/__sim/override") {
        std::string p = in.value("path", "");
        if (p.empty()) {
            res.status = 400;
            res.set_content("override needs a path", "text/plain");
            return;
        }
        if (p[0] != '/') p = "/" + p;
        if (in.value("clear", false))
            overrides.erase(p);
        else
            overrides[p] = in;
    } else if (path == "/__sim/state") {
        // "at": a JSON pointer into the world, so a test that waits on one
        // part of it reads that part alone (null where nothing is there).
        const std::string at = req.get_param_value("at");
        if (at.empty()) {
            out = world->data();
        } else {
            try {
                const Json::json_pointer pointer(at);
                out = world->data().contains(pointer) ? world->data().at(pointer) : Json();
            } catch (const Json::exception& e) {
                res.status = 400;
                res.set_content(std::string("at: not a JSON pointer: ") + e.what(), "text/plain");
                return;
            }
        }
    } else if (path == "/__sim/authorise-device") {
        // Authorises a device for a store, as the boss's scan would.
        const auto text = [&in](const char* key) {
            return in.is_object() && in.contains(key) && in[key].is_string() ? in[key].get<std::string>() : std::string();
        };
        const std::string deviceId = deviceIdOf(text("deviceId"));
        std::string refused;
        if (deviceId.empty())
            refused = "deviceId: the device's id, 32 hexadecimal digits (the form of its device_identifier file, "
                      "with dashes, is taken too)";
        else if (text("entId").empty() || !world->store(text("entId")))
            refused = "entId: a store of the fixtures (E1001, E2001, E2002)";
        else if (text("deviceName").empty())
            refused = "deviceName: the name the store gives the device";
        if (!refused.empty()) {
            res.status = 400;
            res.set_content(Json{{"ok", false}, {"error", refused}}.dump(-1, ' ', false, Json::error_handler_t::replace),
                            "application/json");
            return;
        }
        const auto right = [&text](const char* key) { return text(key) == "0" ? "0" : "1"; };
        Json dev = {{"deviceId", deviceId},
                    {"entId", text("entId")},
                    {"deviceName", text("deviceName")},
                    {"verifyCouponRight", right("verifyCouponRight")},
                    {"returnCouponRight", right("returnCouponRight")},
                    {"orderRight", right("orderRight")},
                    {"authorised", true}};
        // The device's push token, as the boss's scan keeps it: that of the
        // authorisation code it shows, else of its push registration.
        for (const auto& [authId, pending] : world->data()["pendingAuths"].items())
            if (pending.value("deviceId", "") == deviceId && !pending.value("regId", "").empty()) {
                dev["regId"] = pending["regId"];
                dev["deviceModel"] = pending.value("deviceModel", "");
            }
        if (!dev.contains("regId"))
            for (const auto& [regId, reg] : world->data()["push"].items())
                if (reg.is_object() && deviceIdOf(reg.value("alias", "")) == deviceId) dev["regId"] = regId;
        for (auto& d : world->data()["devices"])
            if (d.value("deviceId", "") == dev["deviceId"]) d = dev;
        if (!world->device(dev["deviceId"])) world->data()["devices"].push_back(dev);
        // As the store server does once the boss has authorised: the device
        // that showed its authorisation code gets the 1101 push with the store,
        // its server and the rights (all granted unless given as "0").
        Json pushed = Json::array();
        if (world->data().contains("pendingAuths"))
            for (const auto& [authId, pending] : world->data()["pendingAuths"].items()) {
                if (pending.value("deviceId", "") != dev["deviceId"] || pending.value("regId", "").empty()) continue;
                if (std::find(pushed.begin(), pushed.end(), pending["regId"]) != pushed.end()) continue;
                if (queuePush(pending.value("regId", ""), deviceRightsPush(*world, dev, 1101)))
                    pushed.push_back(pending.value("regId", ""));
            }
        out = {{"pushed", pushed}};
    } else if (path == "/__sim/put-order") {
        out = putOrder(*world, in);
        if (out.contains("error")) {
            res.status = 400;
            res.set_content(out["error"].get<std::string>(), "text/plain");
            return;
        }
    } else if (path == "/__sim/review-page") {
        out = reviewPage(*world, in);
        if (out.contains("error")) {
            res.status = 400;
            res.set_content(out["error"].get<std::string>(), "text/plain");
            return;
        }
    } else if (path == "/__sim/mark-paid" || path == "/__sim/ask-price-change") {
        out = path == "/__sim/mark-paid" ? markPaid(*world, in) : askPriceChange(*world, in);
        if (out.contains("error")) {
            res.status = 400;
            res.set_content(out["error"].get<std::string>(), "text/plain");
            return;
        }
        const Json userInfo = out["userInfo"];
        out.erase("userInfo");
        if (in.contains("regId"))
            out["devices"] = queuePush(in["regId"].is_string() ? in["regId"].get<std::string>() : "", userInfo) ? 1 : 0;
        else
            out["devices"] = queuePushToListening(userInfo);
    } else {
        res.status = 404;
        res.set_content("no such control: " + path, "text/plain");
        return;
    }
    world->persist();
    res.set_content(out.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

SimServer::SimServer(std::string fixturesDir, std::string stateFile)
    : impl_(std::make_unique<Impl>(std::move(fixturesDir), std::move(stateFile))) {
    auto* impl = impl_.get();
    impl->http.Post(".*", [impl](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) { impl->handle(req, res, &reader); });
    impl->http.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res, nullptr);
    });
    // Replies are compressed with gzip, never brotli: the library prefers
    // brotli where the client takes it (the app does), and brotli's
    // compression took a twentieth of the order tests' time. The request is
    // the library's own, made for this call, and only its header is changed.
    impl->http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& headers = const_cast<httplib::Request&>(req).headers;
        for (auto it = headers.find("Accept-Encoding"); it != headers.end() && it->first == "Accept-Encoding"; ++it) {
            std::string taken;
            std::size_t from = 0;
            while (from <= it->second.size()) {
                const std::size_t comma = std::min(it->second.find(',', from), it->second.size());
                std::string coding = it->second.substr(from, comma - from);
                coding.erase(0, coding.find_first_not_of(' '));
                if (coding.compare(0, 2, "br") != 0 && !coding.empty()) taken += (taken.empty() ? "" : ", ") + coding;
                from = comma + 1;
            }
            it->second = taken;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Quick restarts on the same port (SO_REUSEADDR), but never two
    // simulators sharing one (httplib's default, SO_REUSEPORT, lets a second
    // one bind and take half the connections).
    impl->http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void*>(&yes), sizeof(yes));
    });
    // Connections are kept alive as an ordinary server keeps them: a few
    // seconds of idleness and many replies each (setKeepAlive).
    setKeepAlive(kDefaultKeepAliveSeconds);
    // Devices hold a worker for up to 20 s in their push long poll, and a test
    // run leaves one behind per signed-in app: a pool the size of the machine's
    // cores would then queue ordinary requests behind them.
    impl->http.new_task_queue = [] { return new httplib::ThreadPool(64); };
}

SimServer::~SimServer() = default;

void SimServer::setKeepAlive(int seconds) {
    if (seconds <= 0) {
        impl_->http.set_keep_alive_max_count(1);
        return;
    }
    impl_->http.set_keep_alive_max_count(100);
    impl_->http.set_keep_alive_timeout(seconds);
}

int SimServer::bind(int port) {
    if (port == 0) {
        impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = impl_->http.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (impl_->port <= 0) return -1;
    impl_->world = std::make_unique<World>(impl_->fixturesDir, "http://127.0.0.1:" + std::to_string(impl_->port),
                                           impl_->stateFile);
    return impl_->port;
}

bool SimServer::run() { return impl_->http.listen_after_bind(); }

void SimServer::stop() {
    for (const auto& hook : serverHooks().stop) hook();
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->generation;
        impl_->released.notify_all();
    }
    impl_->http.stop();
}

} // namespace sim
