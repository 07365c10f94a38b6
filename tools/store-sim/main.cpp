// store-sim: the loopback store server and web host for tests and the demo.
//
//   store-sim [--port N] [--port-file PATH] [--fixtures DIR] [--state FILE]
//
// Listens on 127.0.0.1:N (default 8090, the address the program's settings
// default to, so a demo keeps one address across runs; 0 picks a free port),
// prints the port on its own line and, when asked, writes it to the port
// file. With --state the world (sessions, tokens, devices, orders changed) is
// kept in FILE across runs; without it every start is fresh. Stops on SIGINT
// or SIGTERM, and when the process that started it ends (a test runner killed
// for running too long must not leave a simulator behind).

#include "Platform/Foundation/BuildPaths.h"
#include "Server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <string>
#include <thread>


namespace {
constexpr int kDefaultPort = 8090;

int usage() {
    std::cerr << "usage: store-sim [--port N] [--port-file PATH] [--fixtures DIR] [--state FILE] [--keep-alive SECONDS]\n"
                 "  --keep-alive: idle seconds a connection is kept for its next request (default 5; 0: one reply "
                 "per connection)\n";
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    int port = kDefaultPort;
    std::string portFile;
    std::string stateFile;
    int keepAlive = sim::SimServer::kDefaultKeepAliveSeconds;
    std::string fixtures = std::string(buildpaths::sourceDir()) + "/tools/store-sim/fixtures";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--port") {
            try {
                port = std::stoi(argv[++i]);
            } catch (...) {
                return usage();
            }
            if (port < 0 || port > 65535) return usage();
        } else if (a == "--port-file") {
            portFile = argv[++i];
        } else if (a == "--fixtures") {
            fixtures = argv[++i];
        } else if (a == "--keep-alive") {
            try {
                keepAlive = std::stoi(argv[++i]);
            } catch (...) {
                return usage();
            }
            if (keepAlive < 0) return usage();
        } else if (a == "--state") {
            stateFile = argv[++i];
            if (stateFile.empty()) return usage();
        } else {
            return usage();
        }
    }

    // A client gone or a connection ended on purpose (loseReply) makes the
    // server's writes fail; they must not end the process.
    signal(SIGPIPE, SIG_IGN);
    // Signals are taken by one thread that stops the server.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0; // the parent is already gone

    std::unique_ptr<sim::SimServer> server;
    int bound = -1;
    try {
        server = std::make_unique<sim::SimServer>(fixtures, stateFile);
        server->setKeepAlive(keepAlive);
        bound = server->bind(port);
        if (bound < 0) {
            if (port == 0)
                std::cerr << "store-sim: cannot listen on 127.0.0.1 (no free port)\n";
            else
                std::cerr << "store-sim: cannot listen on 127.0.0.1:" << port
                          << ": the port is taken (another store-sim, perhaps of a tools/run.sh still running, or "
                             "another program). Stop that one, or choose another port: store-sim --port N "
                             "(tools/run.sh: MERCHANT_SIM_PORT=N).\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "store-sim: " << e.what() << "\n";
        return 1;
    }

    std::thread signals([&] {
        int sig = 0;
        sigwait(&set, &sig);
        server->stop();
    });
    signals.detach();

    if (!portFile.empty()) {
        // Written whole under another name first, so a reader never sees half.
        const std::string tmp = portFile + ".tmp";
        {
            std::ofstream out(tmp);
            out << bound << "\n";
        }
        std::error_code ec;
        std::filesystem::rename(tmp, portFile, ec);
        if (ec) {
            std::cerr << "store-sim: cannot write " << portFile << "\n";
            return 1;
        }
    }
    std::cout << bound << std::endl;
    return server->run() ? 0 : 1;
}
