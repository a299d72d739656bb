// accountserver-sim: the fake account server as a program, for GUI tests and
// for trying the client by hand. Listens on 127.0.0.1 only.
//
//   accountserver-sim [--port N] [--seed records.json]
//
// Prints the port it listens on as the first line of standard output and
// serves until SIGINT or SIGTERM.

#include "FakeAccountServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    int port = 0;
    const char *seedFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value < 0 || value > 65535) {
                std::cerr << "accountserver-sim: bad port " << argv[i] << "\n";
                return 2;
            }
            port = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seedFile = argv[++i];
        } else {
            std::cerr << "usage: accountserver-sim [--port N] [--seed records.json]\n";
            return 2;
        }
    }

    // Block the stop signals before any thread starts, then wait for one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    pelko::testsupport::FakeAccountServer server;
    if (seedFile) {
        std::ifstream in(seedFile, std::ios::binary);
        if (!in) {
            std::cerr << "accountserver-sim: cannot read " << seedFile << "\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!server.loadSeed(text.str(), &error)) {
            std::cerr << "accountserver-sim: " << seedFile << ": " << error << "\n";
            return 1;
        }
    }
    if (!server.start(static_cast<uint16_t>(port))) {
        std::cerr << "accountserver-sim: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << server.port() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
