#include "options.h"
#include "orvo_server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <thread>

namespace {

std::atomic<bool> stopRequested { false };
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

extern "C" void requestStop(int) { stopRequested = true; }

void installSignalHandlers()
{
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
#ifdef SIGPIPE
    // A client that hangs up during a TLS write would otherwise kill the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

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

    try {
        OrvoServer server(std::get<ServerOptions>(parsed));
        server.bind();
        installSignalHandlers();

        std::atomic<bool> serving { true };
        bool servedCleanly = false;
        std::thread listener([&] {
            servedCleanly = server.serve();
            serving = false;
        });
        // The socket listens already, so a client that reads this line can connect at once.
        std::cout << "listening on " << server.baseUrl() << std::endl;

        // The handler may only set a flag; this loop turns the flag into a stop outside signal context.
        while (serving && !stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A stop before the listener runs would be lost, and a second stop is not allowed.
        while (serving && !server.isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (serving)
            server.stop();
        listener.join();
        if (!stopRequested && !servedCleanly) {
            std::cerr << "orvo-server: stopped serving unexpectedly\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "orvo-server: " << error.what() << '\n';
        return 1;
    }
}
