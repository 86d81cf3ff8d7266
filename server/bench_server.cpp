// Round trips against an in-process server on loopback: what one route estimate and one login cost.

#include "orvo_server.h"
#include "secrets.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <httplib.h>

namespace {

using namespace orvo::server;

/// @brief A server at the default Argon2id cost, serving on a free port for the whole run.
class BenchServer {
public:
    BenchServer()
        : m_database(std::filesystem::temp_directory_path() / ("orvo-bench-" + randomHex(8) + ".db"))
        , m_server(options(m_database))
    {
        m_port = m_server.bind();
        m_server.start();
    }
    ~BenchServer()
    {
        m_server.shutdown(std::chrono::seconds(5));
        for (const char* suffix : { "", "-wal", "-shm" })
            std::filesystem::remove(m_database.string() + suffix);
    }

    httplib::Client client() const
    {
        httplib::Client client("127.0.0.1", m_port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true); // as Qt's HTTP client does
        return client;
    }

private:
    static ServerOptions options(const std::filesystem::path& database)
    {
        ServerOptions chosen;
        chosen.port = 0;
        chosen.database = database.string();
        chosen.quiet = true;
        // The benchmark logs in thousands of times; the limits would stop it after ten.
        chosen.attemptsPerAccount = 1'000'000'000;
        chosen.attemptsPerPeer = 1'000'000'000;
        return chosen;
    }

    std::filesystem::path m_database;
    OrvoServer m_server;
    int m_port = 0;
};

BenchServer& server()
{
    static BenchServer instance;
    return instance;
}

void routeRoundTrip(benchmark::State& state)
{
    httplib::Client client = server().client();
    const std::string body = R"({"originLat":11.5780,"originLng":104.9282,"destLat":11.5564,"destLng":104.9282,)"
                             R"("mode":"DRIVE"})";
    for (auto _ : state) {
        const auto reply = client.Post("/v1/route", body, "application/json");
        if (!reply || reply->status != 200)
            state.SkipWithError("route request failed");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(routeRoundTrip)->Unit(benchmark::kMicrosecond);

void loginRoundTrip(benchmark::State& state)
{
    httplib::Client client = server().client();
    const std::string body = R"({"email":"bench@example.com","password":"bench-password","name":""})";
    client.Post("/v1/auth/email/register", body, "application/json"); // 409 on later runs is fine
    for (auto _ : state) {
        const auto reply = client.Post("/v1/auth/email/login", body, "application/json");
        if (!reply || reply->status != 200)
            state.SkipWithError("login failed");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(loginRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
