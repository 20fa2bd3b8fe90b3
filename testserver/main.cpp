// testserver: the peer the client is tested and played against. See README.md.
#include "testserver/account_setup.h"
#include "testserver/options.h"
#include "testserver/rules/hand_notation.h"
#include "testserver/server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

Server* g_server = nullptr;

extern "C" void OnSignal(int) {
    if (g_server) g_server->Stop();
}

} // namespace

int main(int argc, char** argv) {
    // `testserver score`: hands in the text notation on stdin, their Tai on stdout.
    if (argc == 2 && std::strcmp(argv[1], "score") == 0) {
        return rules::ScoreText(std::cin, std::cout) == 0 ? 0 : 1;
    }

    ServerConfig config;
    std::string error;
    switch (ParseOptions(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
    case OptionsResult::kHelp:
        std::printf("%s\n%s\n", kUsage, kAccountWordsHelp);
        return 0;
    case OptionsResult::kBad:
        std::fprintf(stderr, "testserver: %s\n", error.c_str());
        return 2;
    case OptionsResult::kRun:
        break;
    }

    Server server(config);
    server.SetLogging(true);
    if (!server.Start(error)) {
        std::fprintf(stderr, "testserver: %s\n", error.c_str());
        return 1;
    }
    g_server = &server;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("listening game 127.0.0.1:%u\n", server.GamePort());
    std::printf("listening list 127.0.0.1:%u\n", server.ListPort());
    std::printf("listening http 127.0.0.1:%u\n", server.HttpPort());
    std::fflush(stdout);
    server.Run();
    g_server = nullptr;
    // What the tables came to, for a test that drives the program against this server: hands
    // settled, waits the server ended by playing for a seat, table requests it ignored.
    const ServerStats& stats = server.Stats();
    std::printf("tables hands %llu timeouts %llu ignored %llu\n",
                static_cast<unsigned long long>(stats.handsPlayed.load()),
                static_cast<unsigned long long>(stats.tableTimeouts.load()),
                static_cast<unsigned long long>(stats.tableRequestsIgnored.load()));
    std::fflush(stdout);
    return 0;
}
