#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace orvo::server {

/// @brief Everything the command line can set; the defaults are what a developer's run gets.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787; // 0 binds any free port
    /// A SQLite file, or a PostgreSQL connection string that several servers share.
    std::string database = "orvo-server.db";
    bool developmentMode = false;
    std::set<std::string> disabledProviders;
    std::string tlsCertificatePath;
    std::string tlsKeyPath;
    // Argon2id cost: 2 passes over 19 MiB takes about 40 ms on a small machine.
    unsigned long long argonOps = 2;
    std::size_t argonMemoryKib = 19 * 1024;
    /// 0: one hashing thread per core.
    std::size_t hashWorkers = 0;
    /// Hashing requests that may wait for a thread; nothing: twice the threads.
    std::optional<std::size_t> hashQueue;
    std::size_t attemptsPerAccount = 10;
    std::size_t attemptsPerPeer = 100;
    int attemptWindowSeconds = 600;
    unsigned maximumConnections = 1000;
    unsigned connectionsPerAddress = 256;
    unsigned listenBacklog = 1024;
    int requestTimeoutSeconds = 10;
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
