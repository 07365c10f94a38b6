#pragma once
// The HTTP side of the simulator: dispatches requests to the route table,
// records them, and offers the control API for tests under "/__sim/".

#include "Sim.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace sim {

class SimServer {
public:
    // With a state file the world is kept there across runs (see World).
    explicit SimServer(std::string fixturesDir, std::string stateFile = "");
    ~SimServer();

    // How long an idle connection is kept for its next request, in seconds
    // (each serves up to 100 replies); 0: one reply per connection.
    static constexpr int kDefaultKeepAliveSeconds = 5;
    void setKeepAlive(int seconds);

    // Binds 127.0.0.1:port (0 picks a free one); returns the port or -1.
    int bind(int port);
    // Serves until stop() (from another thread or a signal handler thread).
    bool run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes bytes in the given character set to UTF-8 (ICU converters).
std::string toUtf8(const std::string& bytes, const std::string& charset);
// Parses an "application/x-www-form-urlencoded" text; names and values are
// percent-decoded and then read in the given character set.
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body,
                                                           const std::string& charset);

} // namespace sim
