/*
 * Builds the three services on one event loop, opens their ports and takes them down again. Start
 * has to succeed before Run does anything, because Run and the port getters go by whether the
 * services exist. The services share the configuration, the statistics and the loop, and the list
 * service also asks the game service for its description.
 */
#include "testserver/server.h"

#include "testserver/game_service.h"
#include "testserver/http_service.h"
#include "testserver/list_service.h"

#include <random>
#include <unistd.h>

// The accounts.txt the build copies beside the program; the source tree's copy when the
// program runs from elsewhere (tests linking the server in-process).
std::string DefaultAccountsFile() {
    char self[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string beside = std::string(self, static_cast<std::size_t>(n));
        // Without a slash rfind gives npos, and npos + 1 is 0, so the bare file name remains.
        beside = beside.substr(0, beside.rfind('/') + 1) + "accounts.txt";
        if (::access(beside.c_str(), R_OK) == 0) return beside;
    }
    const std::string source = __FILE__;
    return source.substr(0, source.rfind('/') + 1) + "accounts.txt";
}

Server::Server(ServerConfig config) : config_(std::move(config)) {}

Server::~Server() {
    // The services unwatch their descriptors on the loop, which must outlive them.
    http_.reset();
    // Goes before game_, which its callback dereferences.
    list_.reset();
    game_.reset();
    // log_ is declared before loop_ and so outlives it; it must not keep using a loop that is
    // gone.
    log_.Attach(nullptr);
}

bool Server::Start(std::string& error) {
    if (!loop_.IsValid()) {
        error = "cannot make the event loop's wake-up descriptor";
        return false;
    }
    loop_.SetPace(config_.pace);
    const std::string accounts =
        config_.accountsFile.empty() ? DefaultAccountsFile() : config_.accountsFile;
    if (!accounts_.Load(accounts, error)) return false;
    log_.Attach(&loop_);
    const std::uint64_t seed = config_.seeded ? config_.seed : std::random_device()();

    game_ = std::make_unique<GameService>(loop_, config_, accounts_, stats_, log_, seed);
    // The callback runs later and describes the game server as it is then, so the list carries
    // current figures.
    list_ = std::make_unique<ListService>(
        loop_, config_, stats_, [this] { return std::vector<GameServerInfo>{game_->Describe()}; });
    http_ = std::make_unique<HttpService>(loop_, config_, stats_, HttpRoutes::Defaults());
    std::string why;
    // The ports are tried in turn and the first failure ends the attempt, so error names one port.
    if (!game_->Open(config_.gamePort, why)) {
        error = "game port " + why;
    } else if (!list_->Open(config_.listPort, why)) {
        error = "list port " + why;
    } else if (!http_->Open(config_.httpPort, why)) {
        error = "http port " + why;
    } else {
        game_->SetWebPort(http_->Port());
        return true;
    }
    // Dropping all three also closes listeners that did open, and leaves Run and the getters
    // seeing no services.
    http_.reset();
    list_.reset();
    game_.reset();
    return false;
}

void Server::Run() {
    if (game_) loop_.Run();
}

void Server::Stop() {
    loop_.Stop();
}

// 0 before a successful Start, as with the other two ports.
std::uint16_t Server::GamePort() const {
    return game_ ? game_->Port() : 0;
}

std::uint16_t Server::ListPort() const {
    return list_ ? list_->Port() : 0;
}

std::uint16_t Server::HttpPort() const {
    return http_ ? http_->Port() : 0;
}
