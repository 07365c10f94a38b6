// store-sim: the loopback store server and web host for tests and the demo.
//
//   store-sim [--port N] [--port-file PATH] [--fixtures DIR]
//
// Listens on 127.0.0.1 (port 0, the default, picks a free one), prints the port
// on its own line and, when asked, writes it to the port file. Stops on SIGINT
// or SIGTERM, and when the process that started it ends (a test runner killed
// for running too long must not leave a simulator behind).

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

#ifndef STORE_SIM_FIXTURES_DIR
#define STORE_SIM_FIXTURES_DIR "fixtures"
#endif

namespace {
int usage() {
    std::cerr << "usage: store-sim [--port N] [--port-file PATH] [--fixtures DIR]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string portFile;
    std::string fixtures = STORE_SIM_FIXTURES_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--port") {
            try {
                port = std::stoi(argv[++i]);
            } catch (...) {
                return usage();
            }
        } else if (a == "--port-file") {
            portFile = argv[++i];
        } else if (a == "--fixtures") {
            fixtures = argv[++i];
        } else {
            return usage();
        }
    }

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
        server = std::make_unique<sim::SimServer>(fixtures);
        bound = server->bind(port);
        if (bound < 0) {
            std::cerr << "store-sim: cannot listen on port " << port << "\n";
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
