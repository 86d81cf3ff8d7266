#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace orvo::server {

/// @brief Everything the command line can set; the defaults are what a developer's run gets.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787; // 0 binds any free port
    std::string databasePath = "orvo-server.db";
    bool developmentMode = false;
    std::set<std::string> disabledProviders;
    std::string tlsCertificatePath;
    std::string tlsKeyPath;
    // Argon2id cost: 2 passes over 19 MiB takes about 40 ms on a small machine.
    unsigned long long argonOps = 2;
    std::size_t argonMemoryKib = 19 * 1024;
    std::size_t attemptsPerAccount = 10;
    std::size_t attemptsPerPeer = 100;
    int attemptWindowSeconds = 600;
    bool quiet = false;

    bool usesTls() const { return !tlsCertificatePath.empty(); }
};

struct ShowHelp { };

struct OptionsError {
    std::string message;
};

using ParsedOptions = std::variant<ServerOptions, ShowHelp, OptionsError>;

/// Reads the arguments after the program name; accepts "--flag value" and "--flag=value".
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

std::string helpText();

} // namespace orvo::server
