/*
 * Runs the store simulator as a child process and talks to it over HTTP on the loopback address.
 * The constructor spawns it and sleeps until the port file names a port, the child ends or ten
 * seconds pass; the control calls then need that port. They go through get and post, which block
 * the calling thread and throw on any status but 200. The destructor stops and reaps the child and
 * deletes the folder that held the port file.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/Foundation/Json.h"
#include "Tests/support/StoreSim.h"

#include "Platform/Foundation/Reachability.h"
#include "Tests/support/TestEnvironment.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// A plain function, so that the constructor can both call it at once and register it as a reset
// hook.
void pinReachable() { Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi); }

// A descriptor that becomes readable when the child process ends (-1 when
// the kernel has no pidfd).
int processFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// A file that is absent, empty or holds no positive number gives -1, which the start-up loop takes
// as not ready yet.
int readPort(const std::string& file) {
    std::ifstream in(file);
    int p = 0;
    return in >> p && p > 0 ? p : -1;
}
} // namespace

StoreSim::StoreSim() : StoreSim(Options{}) {}

StoreSim::StoreSim(const Options& options) {
    const std::string exe = std::string(buildpaths::binaryDir()) + "/store-sim";
    if (exe.empty()) throw std::runtime_error("store-sim was not built");
    // A folder of its own under $TMPDIR, watched for the port file.
    std::string tmpl = (std::filesystem::temp_directory_path() / "store-sim-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
    // afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder for the port file");
    dir_ = tmpl;
    portFile_ = dir_ + "/port"; // the simulator writes it (by a rename) once it listens
    // The watch is in place before the child is spawned; a port file that arrives early still
    // leaves an event to wake the poll.
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("cannot watch the port file's folder");

    std::vector<std::string> args = {exe, "--port", std::to_string(options.port), "--port-file", portFile_};
    if (options.keepAliveSeconds >= 0) {
        args.push_back("--keep-alive");
        args.push_back(std::to_string(options.keepAliveSeconds));
    }
    if (!options.stateFile.empty()) {
        args.push_back("--state");
        args.push_back(options.stateFile);
    }
    // These pointers lead into the strings of args, so args must not change or go away before
    // posix_spawn has returned. The closing null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Without a file the child shares the test's stderr. With one, output is appended, so an
    // earlier run's text in it survives.
    if (!options.stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    // posix_spawn returns the error number itself, so rc is tested against 0 rather than -1.
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        close(watch);
        throw std::runtime_error("cannot start store-sim");
    }

    // Start-up of another process: woken by the port file's arrival or the
    // child's end, bounded.
    const int child = processFd(pid_);
    // Real time, not the tests' manual clock, which would stand still while this loop waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The file is read before each sleep, and the events only say when to look again. A port
        // that is already there ends the loop without any poll.
        port_ = readPort(portFile_);
        if (port_ > 0) break;
        int status = 0;
        // This also reaps the child, after which its pid may belong to another process. The -1
        // drops it and tells the check below the loop that the child ended.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{watch, POLLIN, 0}, {child, POLLIN, 0}};
        // Without a pidfd only the watch is polled, and an early end of the child is noticed once
        // that poll returns.
        if (poll(fds, child >= 0 ? 2 : 1, static_cast<int>(left.count())) > 0 && (fds[0].revents & POLLIN)) {
            char events[4096];
            // The content is not used, but it has to be read: unread events keep the descriptor
            // readable, and each further poll would return at once.
            [[maybe_unused]] const auto n = read(watch, events, sizeof events);
        }
    }
    close(watch);
    if (child >= 0) close(child);
    if (pid_ < 0) throw std::runtime_error("store-sim ended at start");
    if (port_ <= 0) throw std::runtime_error("store-sim did not report its port");

    pinReachable();
    // One hook is enough for the whole executable, however many simulators it starts. Hooks run
    // after resetSingletons, so the pin is back before each test body.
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
        // a moment (woken by its end) and is then killed.
        const int child = processFd(pid_);
        // The child has not been reaped yet, so pid_ still names it and the signal cannot reach
        // another process.
        kill(pid_, SIGTERM);
        if (child >= 0) {
            pollfd fd{child, POLLIN, 0};
            poll(&fd, 1, 200);
            close(child);
        }
        int status = 0;
        // A result of 0 means it is still running after the 200 ms. SIGKILL cannot be ignored, so
        // the blocking wait that follows comes to an end and leaves no zombie.
        if (waitpid(pid_, &status, WNOHANG) != pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    std::error_code ec;
    // With the error code a failed delete is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::string StoreSim::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string StoreSim::nodeUrl(const std::string& node) const { return baseUrl() + "/" + node + "/"; }

// The path must begin with a slash and have its query values encoded already. A failed connection
// gives an empty result, which throws just as a wrong status does.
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
    // Encoded so that a character such as & or # in the path stays part of the parameter's value.
    const Json to = get("/__sim/requests?path=" + httplib::detail::encode_query_param(path));
    return std::vector<Json>(to.begin(), to.end());
}

// Repeats are kept and the order of the argument does not matter: asked for A and B after requests
// B, C, B, A, it returns B, B, A.
std::vector<std::string> StoreSim::pathsInOrder(const std::vector<std::string>& paths) const {
    std::vector<std::string> out;
    for (const auto& r : requests()) {
        const std::string path = r.value("path", "");
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) out.push_back(path);
    }
    return out;
}

void StoreSim::clearRequests() { post("/__sim/requests/clear", Json::object()); }
void StoreSim::reset() { post("/__sim/reset", Json::object()); }

int StoreSim::expireSession(const std::optional<std::string>& sessionId) {
    // Without an id the body is an empty object, which stands for all sessions.
    Json body = Json::object();
    if (sessionId) body["sessionId"] = *sessionId;
    return post("/__sim/expire", body).value("expired", 0);
}

Json StoreSim::sessions() const { return get("/__sim/sessions"); }

void StoreSim::overridePath(const std::string& path, Json fields) {
    // Set on the method's own copy of the fields, replacing any "path" the caller put in them.
    fields["path"] = path;
    post("/__sim/override", fields);
}

void StoreSim::clearOverride(const std::string& path) { post("/__sim/override", {{"path", path}, {"clear", true}}); }

void StoreSim::release() { post("/__sim/release", Json::object()); }

int StoreSim::held() const { return get("/__sim/held").value("held", 0); }

Json StoreSim::state() const { return get("/__sim/state"); }

Json StoreSim::state(const std::string& pointer) const {
    return get("/__sim/state?at=" + httplib::detail::encode_query_param(pointer));
}

void StoreSim::authoriseDevice(const std::string& deviceId, const std::string& entId, const std::string& deviceName) {
    post("/__sim/authorise-device", {{"deviceId", deviceId}, {"entId", entId}, {"deviceName", deviceName}});
}

int StoreSim::push(const Json& userInfo, const std::optional<std::string>& regId) {
    Json body = {{"userInfo", userInfo}};
    // The key is left out, not sent as null, when the push is meant for all listening devices.
    if (regId) body["regId"] = *regId;
    return post("/__sim/push", body).value("devices", 0);
}

Json StoreSim::markPaid(const Json& payment) { return post("/__sim/mark-paid", payment); }

Json StoreSim::askPriceChange(const Json& request) { return post("/__sim/ask-price-change", request); }
void StoreSim::putOrder(const Json& order, const std::string& entId) {
    post("/__sim/put-order", Json{{"order", order}, {"entId", entId}});
}

std::vector<std::string> StoreSim::pushDevices() const {
    std::vector<std::string> out;
    // Entries that are not objects or have no "regId" are skipped.
    for (const auto& d : get("/__sim/push/devices"))
        if (d.is_object() && d.contains("regId")) out.push_back(d["regId"].get<std::string>());
    return out;
}
