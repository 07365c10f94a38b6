#include "Tests/support/StoreSim.h"

#include "Platform/Foundation/Reachability.h"
#include "Tests/support/TestEnvironment.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
void pinReachable() { Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi); }
} // namespace

StoreSim::StoreSim() {
    const std::string exe = MC_STORE_SIM_PATH;
    if (exe.empty()) throw std::runtime_error("store-sim was not built");
    char tmpl[] = "/tmp/store-sim-port-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) throw std::runtime_error("cannot make a port file");
    close(fd);
    std::remove(tmpl); // the simulator creates it when it listens
    portFile_ = tmpl;

    std::vector<std::string> args = {exe, "--port", "0", "--port-file", portFile_};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start store-sim");

    // Start-up of another process: wait for its port file (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile_);
        int p = 0;
        if (in >> p && p > 0) {
            port_ = p;
            break;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("store-sim ended at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port_ <= 0) throw std::runtime_error("store-sim did not report its port");

    pinReachable();
    static bool hookAdded = false;
    if (!hookAdded) {
        hookAdded = true;
        testenv::addResetHook(pinReachable);
    }
}

StoreSim::~StoreSim() {
    if (pid_ > 0) {
        // The simulator keeps nothing worth a clean stop; a connection it is
        // still reading from would hold it for its read time-out, so it gets
        // a moment and is then killed.
        kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 50 && !ended; ++i) {
            ended = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    std::remove(portFile_.c_str());
}

std::string StoreSim::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string StoreSim::nodeUrl(const std::string& node) const { return baseUrl() + "/" + node + "/"; }

Json StoreSim::get(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Get(path.c_str());
    if (!res || res->status != 200) throw std::runtime_error("store-sim control " + path + " failed");
    return Json::parse(res->body);
}

Json StoreSim::post(const std::string& path, const Json& body) const {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Post(path.c_str(), body.dump(), "application/json");
    if (!res || res->status != 200) throw std::runtime_error("store-sim control " + path + " failed");
    return Json::parse(res->body);
}

Json StoreSim::requests() const { return get("/__sim/requests"); }

std::vector<Json> StoreSim::requestsTo(const std::string& path) const {
    std::vector<Json> out;
    for (const auto& r : requests())
        if (r.value("path", "") == path) out.push_back(r);
    return out;
}

void StoreSim::clearRequests() { post("/__sim/requests/clear", Json::object()); }
void StoreSim::reset() { post("/__sim/reset", Json::object()); }

int StoreSim::expireSession(const std::optional<std::string>& sessionId) {
    Json body = Json::object();
    if (sessionId) body["sessionId"] = *sessionId;
    return post("/__sim/expire", body).value("expired", 0);
}

Json StoreSim::sessions() const { return get("/__sim/sessions"); }

void StoreSim::overridePath(const std::string& path, Json fields) {
    fields["path"] = path;
    post("/__sim/override", fields);
}

void StoreSim::clearOverride(const std::string& path) { post("/__sim/override", {{"path", path}, {"clear", true}}); }

void StoreSim::release() { post("/__sim/release", Json::object()); }

Json StoreSim::state() const { return get("/__sim/state"); }

void StoreSim::authoriseDevice(const std::string& deviceId, const std::string& entId, const std::string& deviceName) {
    post("/__sim/authorise-device", {{"deviceId", deviceId}, {"entId", entId}, {"deviceName", deviceName}});
}

int StoreSim::push(const Json& userInfo, const std::optional<std::string>& regId) {
    Json body = {{"userInfo", userInfo}};
    if (regId) body["regId"] = *regId;
    return post("/__sim/push", body).value("devices", 0);
}

Json StoreSim::markPaid(const Json& payment) { return post("/__sim/mark-paid", payment); }

std::vector<std::string> StoreSim::pushDevices() const {
    std::vector<std::string> out;
    for (const auto& d : get("/__sim/push/devices"))
        if (d.is_object() && d.contains("regId")) out.push_back(d["regId"].get<std::string>());
    return out;
}
