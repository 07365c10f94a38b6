// stale-connection URL COUNT KEEPALIVE_SECONDS: sends COUNT changes to the
// echo path of a store simulator started with `--keep-alive KEEPALIVE_SECONDS`,
// each after a load that leaves a kept-alive connection behind and a pause
// that steps across the server's keep-alive time (from 0 to twice it), and
// counts how each change ended. A change goes on a connection of its own, so
// a connection the server closed while idle never costs one: every change
// should be answered. Takes real time (COUNT x KEEPALIVE_SECONDS on average).

#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"

#include <QCoreApplication>

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Outcome {
    bool done = false;
    std::shared_ptr<NSError> error;
};

std::shared_ptr<Outcome> post(const std::string& url, bool change, int i) {
    auto o = std::make_shared<Outcome>();
    HTTPClient client;
    client.changesData = change;
    client.timeoutInterval = 10;
    client.POST(
        url, {{"i", i}, {"kind", change ? "change" : "load"}}, [o](const HTTPURLResponse&, const Json&) { o->done = true; },
        [o](const std::shared_ptr<NSError>& e) {
            o->done = true;
            o->error = e;
        });
    return o;
}

bool wait(const std::shared_ptr<Outcome>& o) { return RunLoop::main().runUntil([&] { return o->done; }, 30); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: stale-connection URL COUNT KEEPALIVE_SECONDS\n";
        return 2;
    }
    const std::string url = std::string(argv[1]) + "/sim/echo.action";
    const int count = std::stoi(argv[2]);
    const double keepAlive = std::stod(argv[3]);
    std::map<std::string, int> changes;
    int loadFailures = 0;
    for (int i = 0; i < count; ++i) {
        auto load = post(url, false, i);
        if (!wait(load) || load->error) ++loadFailures;
        // Pauses step across twice the keep-alive time, finer near its end.
        const double step = static_cast<double>(i % 50) / 50.0;
        const double pause = i % 2 == 0 ? step * 2 * keepAlive : keepAlive * (0.95 + step * 0.1);
        RunLoop::main().runUntil([] { return false; }, pause);
        auto change = post(url, true, i);
        if (!wait(change)) {
            ++changes["no outcome"];
            continue;
        }
        if (!change->error) {
            ++changes["answered"];
        } else {
            const auto kind = HTTPClient::failureKind(change->error);
            ++changes[(kind == HTTPFailureKind::Unknown ? "unknown " : kind == HTTPFailureKind::NotSent ? "not sent " : "answered with an error ") +
                      std::to_string(change->error->code())];
        }
    }
    std::cout << "changes: " << count << ", keep-alive " << keepAlive << " s\n";
    for (const auto& [what, n] : changes) std::cout << "  " << what << ": " << n << "\n";
    std::cout << "loads that failed: " << loadFailures << "\n";
    return changes["answered"] == count ? 0 : 1;
}
