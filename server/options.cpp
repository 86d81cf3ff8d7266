#include "options.h"

#include "providers.h"

#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <sodium.h>

namespace orvo::server {

namespace {

template <typename Number> std::optional<Number> parseNumber(std::string_view text, Number lowest, Number highest)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "127.0.0.1:8787", "localhost:0" or "[::1]:8787"; brackets are dropped from an IPv6 host.
bool parseListenAddress(std::string_view text, ServerOptions& options)
{
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos)
        return false; // an IPv6 host needs brackets, or the port is ambiguous
    const auto port = parseNumber<int>(text.substr(colon + 1), 0, 65535);
    if (host.empty() || !port)
        return false;
    options.host = std::string(host);
    options.port = *port;
    return true;
}

const std::set<std::string_view> valueFlags { "--listen", "--db", "--disable-provider", "--tls-cert", "--tls-key",
    "--argon-ops", "--argon-mem-kib", "--attempts-per-account", "--attempts-per-peer", "--attempt-window" };

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    ServerOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string flag = arguments[index];
        std::optional<std::string> inlineValue;
        if (const auto equals = flag.find('='); flag.starts_with("--") && equals != std::string::npos) {
            inlineValue = flag.substr(equals + 1);
            flag.resize(equals);
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (index + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++index];
        };

        if (flag == "--help" || flag == "-h")
            return ShowHelp {};
        if (flag == "--dev" || flag == "--quiet") {
            if (inlineValue)
                return OptionsError { flag + " takes no value" };
            (flag == "--dev" ? options.developmentMode : options.quiet) = true;
            continue;
        }
        if (!valueFlags.contains(flag))
            return OptionsError { (flag.starts_with("-") ? "unknown flag " : "unexpected argument ") + flag };
        const auto value = takeValue();
        if (!value)
            return OptionsError { flag + " needs a value" };

        bool valid = false;
        if (flag == "--listen") {
            valid = parseListenAddress(*value, options);
        } else if (flag == "--db") {
            options.databasePath = *value;
            valid = !value->empty();
        } else if (flag == "--disable-provider") {
            valid = findProvider(*value) != nullptr;
            options.disabledProviders.insert(*value);
        } else if (flag == "--tls-cert") {
            options.tlsCertificatePath = *value;
            valid = !value->empty();
        } else if (flag == "--tls-key") {
            options.tlsKeyPath = *value;
            valid = !value->empty();
        } else if (flag == "--argon-ops") {
            const auto ops = parseNumber<unsigned long long>(
                *value, crypto_pwhash_OPSLIMIT_MIN, std::min<unsigned long long>(crypto_pwhash_OPSLIMIT_MAX, 64));
            valid = ops.has_value();
            options.argonOps = ops.value_or(0);
        } else if (flag == "--argon-mem-kib") {
            // Capped at 1 GiB: several requests may hash at the same time.
            const auto kib = parseNumber<std::size_t>(*value, crypto_pwhash_MEMLIMIT_MIN / 1024, 1024 * 1024);
            valid = kib.has_value();
            options.argonMemoryKib = kib.value_or(0);
        } else if (flag == "--attempts-per-account") {
            const auto count = parseNumber<std::size_t>(*value, 1, 1'000'000);
            valid = count.has_value();
            options.attemptsPerAccount = count.value_or(0);
        } else if (flag == "--attempts-per-peer") {
            const auto count = parseNumber<std::size_t>(*value, 1, 1'000'000);
            valid = count.has_value();
            options.attemptsPerPeer = count.value_or(0);
        } else if (flag == "--attempt-window") {
            const auto seconds = parseNumber<int>(*value, 1, 86'400);
            valid = seconds.has_value();
            options.attemptWindowSeconds = seconds.value_or(0);
        }
        if (!valid)
            return OptionsError { "invalid value for " + flag };
    }
    if (options.tlsCertificatePath.empty() != options.tlsKeyPath.empty())
        return OptionsError { "--tls-cert and --tls-key go together" };
    return options;
}

std::string helpText()
{
    std::string providers;
    for (const Provider& provider : knownProviders())
        providers += (providers.empty() ? "" : ", ") + std::string(provider.method);

    return "Usage: orvo-server [flags]\n"
           "\n"
           "Local authentication and route server for the Orvo client.\n"
           "\n"
           "  --listen HOST:PORT          address to listen on (default 127.0.0.1:8787; port 0 picks a free port,\n"
           "                              IPv6 as [::1]:PORT). Once ready, prints one line:\n"
           "                              \"listening on http://HOST:PORT\" (https with TLS).\n"
           "  --db FILE                   SQLite file with the accounts (default orvo-server.db; created if missing)\n"
           "  --dev                       development mode: phone sign-in works without a text-message gateway and\n"
           "                              the phone start reply carries the code as \"devCode\". Without it there is\n"
           "                              no gateway, so phone start and verify answer \"sms_unconfigured\".\n"
           "  --disable-provider NAME     switch a sign-in provider off (repeatable): "
        + providers
        + ".\n"
          "                              Its start then answers \"provider_unconfigured\".\n"
          "  --tls-cert FILE             serve HTTPS with this PEM certificate (needs --tls-key)\n"
          "  --tls-key FILE              PEM private key of the certificate\n"
          "  --argon-ops N               Argon2id passes for new password hashes (default 2)\n"
          "  --argon-mem-kib N           Argon2id memory in KiB for new password hashes (default 19456, minimum 8)\n"
          "  --attempts-per-account N    sign-in and code attempts per e-mail or phone number per window (default 10)\n"
          "  --attempts-per-peer N       sign-in (any method), register and code attempts per client address\n"
          "                              per window (default 100)\n"
          "  --attempt-window SECONDS    length of the sliding window of both limits (default 600)\n"
          "  --quiet                     do not log requests to stderr\n"
          "  --help                      show this text\n"
          "\n"
          "Login ignores \"name\"; only register uses it (blank: the e-mail's local part). Phone codes have 4 digits,\n"
          "last 5 minutes and allow 5 tries; each code works once. Provider sign-ins are approved or denied on a\n"
          "consent page this server serves at /consent/<pending>; they expire after 10 minutes.\n"
          "Too many attempts get 429 \"rate_limited\". Bodies over 64 KiB get 413, chunked bodies 411.\n"
          "Stops on SIGINT or SIGTERM.\n";
}

} // namespace orvo::server
