/*
 * Turns command-line arguments into ServerOptions, a help request or an error message, and builds
 * the help text. parseOptions reads each argument as a flag, splits off an inline "--flag=value"
 * form or otherwise takes the next argument as the value, and checks the value with a per-flag
 * parser. parseNumber and readNumber accept only whole-text integers within a range, and
 * parseListenAddress splits host from port. Checks that involve several flags run after the loop,
 * so flag order does not matter. The first failure ends parsing with an OptionsError.
 */
#include "options.h"

#include "address_block.h"
#include "providers.h"

#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <sodium.h>

namespace orvo::server {

namespace {

// std::from_chars accepts no leading whitespace or plus sign, and no minus sign for unsigned
// types. The range check runs after parsing, so "70000" as a port parses but fails the 65535
// bound.
template <typename Number> std::optional<Number> parseNumber(std::string_view text, Number lowest, Number highest)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "8787x" parses as 8787 but stops before the x, so it
    // fails.
    if (error != std::errc {} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "127.0.0.1:8787", "localhost:0" or "[::1]:8787"; brackets are dropped from an IPv6 host.
bool parseListenAddress(std::string_view text, ServerOptions& options)
{
    // The last colon splits off the port, so an IPv6 host keeps its own colons. For example,
    // "[::1]:8787" gives host "[::1]", which becomes "::1", and port 8787.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos)
        return false; // an IPv6 host needs brackets, or the port is ambiguous
    // options is written only when both host and port pass, so a bad --listen leaves the earlier
    // values in place.
    const auto port = parseNumber<int>(text.substr(colon + 1), 0, 65535);
    if (host.empty() || !port)
        return false;
    options.host = std::string(host);
    options.port = *port;
    return true;
}

// Flags that need a value; apart from these, only --help, -h, --dev and --quiet are known.
const std::set<std::string_view> valueFlags { "--listen", "--db", "--disable-provider", "--tls-cert", "--tls-key",
    "--argon-ops", "--argon-mem-kib", "--hash-workers", "--hash-queue", "--attempts-per-account", "--attempts-per-peer",
    "--attempt-window", "--max-connections", "--connections-per-address", "--listen-backlog", "--request-timeout" };

// On failure target keeps its old value; the result tells the caller whether the text was
// accepted.
template <typename Number> bool readNumber(const std::string& text, Number lowest, Number highest, Number& target)
{
    const auto number = parseNumber<Number>(text, lowest, highest);
    if (number)
        target = *number;
    return number.has_value();
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    ServerOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        // Copied because an inline value is cut off the flag below.
        std::string flag = arguments[index];
        std::optional<std::string> inlineValue;
        if (const auto equals = flag.find('='); flag.starts_with("--") && equals != std::string::npos) {
            inlineValue = flag.substr(equals + 1);
            flag.resize(equals);
        }
        // Prefers the inline value. Otherwise it consumes the next argument by advancing index, so
        // the loop skips that argument. The next argument is taken as it is even when it looks
        // like a flag: "--db --quiet" sets the database to "--quiet".
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (index + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++index];
        };

        // Help returns at once and later arguments go unchecked. "--help=x" also shows help, since
        // the inline value is ignored here.
        if (flag == "--help" || flag == "-h")
            return ShowHelp {};
        // Switches that take no value; repeating one changes nothing.
        if (flag == "--dev" || flag == "--quiet") {
            if (inlineValue)
                return OptionsError { flag + " takes no value" };
            (flag == "--dev" ? options.developmentMode : options.quiet) = true;
            continue;
        }
        // An argument starting with '-' is reported as an unknown flag, and any other argument as
        // unexpected.
        if (!valueFlags.contains(flag))
            return OptionsError { (flag.starts_with("-") ? "unknown flag " : "unexpected argument ") + flag };
        // A value flag that is the last argument and has no inline value gets none.
        const auto value = takeValue();
        if (!value)
            return OptionsError { flag + " needs a value" };

        // Each branch sets valid. A value that fails its check ends parsing with the same generic
        // message for every flag.
        bool valid = false;
        if (flag == "--listen") {
            valid = parseListenAddress(*value, options);
        } else if (flag == "--db") {
            options.database = *value;
            // An empty path or connection string is refused.
            valid = !value->empty();
        } else if (flag == "--disable-provider") {
            // Accepted only for a name that findProvider knows; the set absorbs repeats of the
            // same name.
            valid = findProvider(*value) != nullptr;
            options.disabledProviders.insert(*value);
        } else if (flag == "--tls-cert") {
            options.tlsCertificatePath = *value;
            valid = !value->empty();
        } else if (flag == "--tls-key") {
            options.tlsKeyPath = *value;
            valid = !value->empty();
        } else if (flag == "--argon-ops") {
            // The upper bound is libsodium's maximum or 64 passes, whichever is smaller.
            valid = readNumber<unsigned long long>(*value, crypto_pwhash_OPSLIMIT_MIN,
                std::min<unsigned long long>(crypto_pwhash_OPSLIMIT_MAX, 64), options.argonOps);
        } else if (flag == "--argon-mem-kib") {
            // Capped at 1 GiB: several requests may hash at the same time.
            valid = readNumber<std::size_t>(
                *value, crypto_pwhash_MEMLIMIT_MIN / 1024, 1024 * 1024, options.argonMemoryKib);
        } else if (flag == "--hash-workers") {
            // Between 1 and 256 hashing threads.
            valid = readNumber<std::size_t>(*value, 1, 256, options.hashWorkers);
        } else if (flag == "--hash-queue") {
            // Read through a local std::size_t and then stored in options.hashQueue; 0 is within
            // range.
            std::size_t queue = 0;
            valid = readNumber<std::size_t>(*value, 0, 4096, queue);
            options.hashQueue = queue;
        } else if (flag == "--attempts-per-account") {
            // Both attempt limits share the range 1 to one billion per window.
            valid = readNumber<std::size_t>(*value, 1, 1'000'000'000, options.attemptsPerAccount);
        } else if (flag == "--attempts-per-peer") {
            valid = readNumber<std::size_t>(*value, 1, 1'000'000'000, options.attemptsPerPeer);
        } else if (flag == "--attempt-window") {
            // Window length in seconds, from one second up to one day (86400).
            valid = readNumber<int>(*value, 1, 86'400, options.attemptWindowSeconds);
        } else if (flag == "--max-connections") {
            // The connection limits and the backlog start at 1; the backlog stops at 65535.
            valid = readNumber<unsigned>(*value, 1, 1'000'000, options.maximumConnections);
        } else if (flag == "--connections-per-address") {
            valid = readNumber<unsigned>(*value, 1, 1'000'000, options.connectionsPerAddress);
        } else if (flag == "--listen-backlog") {
            valid = readNumber<unsigned>(*value, 1, 65'535, options.listenBacklog);
        } else if (flag == "--request-timeout") {
            // Request timeout from 1 second up to an hour (3600).
            valid = readNumber<int>(*value, 1, 3'600, options.requestTimeoutSeconds);
        }
        // valueFlags lists exactly the flags handled above, so every flag that gets here went
        // through one branch.
        if (!valid)
            return OptionsError { "invalid value for " + flag };
    }
    // Runs after every flag, so either order works. An empty path on one side means that flag was
    // not given.
    if (options.tlsCertificatePath.empty() != options.tlsKeyPath.empty())
        return OptionsError { "--tls-cert and --tls-key go together" };
    // Development mode puts sign-in codes in replies: whoever reaches the port could sign in as any phone.
    if (options.developmentMode && !isLoopbackHost(options.host))
        return OptionsError { "--dev puts sign-in codes in replies, so it needs a loopback --listen host "
                              "(127.0.0.1, [::1] or localhost), not "
            + options.host };
    // Becomes the ServerOptions alternative of ParsedOptions, which main reads with std::get.
    return options;
}

std::string helpText()
{
    // Joins each known provider's method with ", ", with no separator at the end.
    std::string providers;
    for (const Provider& provider : knownProviders())
        providers += (providers.empty() ? "" : ", ") + std::string(provider.method);

    // The defaults and limits in this text are written out by hand, not read from ServerOptions or
    // the parsing ranges above. A changed default or range needs a matching edit here.
    return "Usage: orvo-server [flags]\n"
           "\n"
           "Local authentication and route server for the Orvo client.\n"
           "\n"
           "  --listen HOST:PORT          address to listen on (default 127.0.0.1:8787; port 0 picks a free port,\n"
           "                              IPv6 as [::1]:PORT). Once ready, prints one line:\n"
           "                              \"listening on http://HOST:PORT\" (https with TLS).\n"
           "  --db FILE|CONNECTION        where the accounts live (default orvo-server.db). A file is SQLite, created\n"
           "                              if missing (mode 0600) and used by this server alone. A PostgreSQL\n"
           "                              connection string (postgresql://user@host/db, or \"host=... dbname=...\")\n"
           "                              keeps all shared state in the database, so several servers can serve the\n"
           "                              same users; give the password through PGPASSWORD or ~/.pgpass.\n"
           "  --dev                       development mode: phone sign-in works without a text-message gateway and\n"
           "                              the phone start reply carries the code as \"devCode\". Needs a loopback\n"
           "                              --listen host. Without it there is no gateway, so phone start and verify\n"
           "                              answer \"sms_unconfigured\".\n"
           "  --disable-provider NAME     switch a sign-in provider off (repeatable): "
        + providers
        + ".\n"
          "                              Its start then answers \"provider_unconfigured\".\n"
          "  --tls-cert FILE             serve HTTPS with this PEM certificate (needs --tls-key)\n"
          "  --tls-key FILE              PEM private key of the certificate\n"
          "  --argon-ops N               Argon2id passes for new password hashes (default 2)\n"
          "  --argon-mem-kib N           Argon2id memory in KiB for new password hashes (default 19456, minimum 8)\n"
          "  --hash-workers N            threads that hash passwords (default: one per core)\n"
          "  --hash-queue N              register and login requests that may wait for a hashing thread (default:\n"
          "                              twice the threads); beyond it they get 429 \"rate_limited\" with\n"
          "                              Retry-After at once\n"
          "  --attempts-per-account N    per e-mail or phone number and client address block, per window: failed\n"
          "                              logins, wrong codes, and codes asked for (default 10)\n"
          "  --attempts-per-peer N       sign-in (any method), register and code attempts per client address\n"
          "                              block per window (default 100)\n"
          "  --attempt-window SECONDS    length of the sliding window of both limits (default 600)\n"
          "  --max-connections N         open connections at most (default 1000)\n"
          "  --connections-per-address N open connections from one client address at most (default 256)\n"
          "  --listen-backlog N          connections the system holds until they are accepted (default 1024)\n"
          "  --request-timeout SECONDS   time a client has to send a whole request, and to keep an idle connection\n"
          "                              open (default 10)\n"
          "  --quiet                     do not log requests to stderr\n"
          "  --help                      show this text\n"
          "\n"
          "A client address block is one IPv4 /24 or IPv6 /64; every loopback address counts as one.\n"
          "Login ignores \"name\"; only register uses it (blank: the e-mail's local part). E-mail addresses are\n"
          "compared after Unicode case folding. Names must not hold control or bidi-formatting characters\n"
          "(\"name_invalid\"). Phone codes have 4 digits, last 5 minutes and allow 5 tries; each code works once.\n"
          "Provider sign-ins are approved or denied on a consent page this server serves at /consent/<pending>;\n"
          "they expire after 10 minutes. Each client address block holds at most 32 codes and 32 sign-ins; a new\n"
          "one replaces its oldest. Sessions last 30 days; GET /v1/auth/session with \"Authorization: Bearer\n"
          "<token>\" tells whose a live one is. Too many attempts get 429 \"rate_limited\". Bodies over 64 KiB get\n"
          "413, chunked bodies 411, and the connection closes after either.\n"
          "SIGINT or SIGTERM stops accepting, lets requests being answered finish for up to 5 seconds, then exits.\n";
}

} // namespace orvo::server
