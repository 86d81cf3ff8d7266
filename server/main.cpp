#include "options.h"
#include "orvo_server.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

// Requests being answered get this long to finish once a stop is asked for.
constexpr auto stopGrace = 5s;

// Every connection holds a descriptor; the usual soft limit of 1024 would refuse clients long before the
// connection limit does.
void raiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Each password hash takes tens of MiB. By default glibc raises its mmap threshold after the first such block is
// freed, and later ones then stay in each hashing thread's heap: memory climbs under a stream of logins and is not
// given back. A fixed threshold maps every large block afresh and returns it when the hash is done.
void returnLargeBlocksToTheSystem() { mallopt(M_MMAP_THRESHOLD, 1024 * 1024); }

} // namespace

int main(int argc, char** argv)
{
    using namespace orvo::server;

    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::cout << helpText();
        return 0;
    }
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "orvo-server: " << error->message << " (see --help)\n";
        return 2;
    }

    // Blocked before any thread starts, so every thread inherits the mask and only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up during a write would otherwise kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    raiseOpenFileLimit();
    returnLargeBlocksToTheSystem();

    try {
        OrvoServer server(std::get<ServerOptions>(parsed));
        server.bind();
        server.start();
        // The socket listens already, so a client that reads this line can connect at once.
        std::cout << "listening on " << server.baseUrl() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
        server.shutdown(stopGrace);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "orvo-server: " << error.what() << '\n';
        return 1;
    }
}
