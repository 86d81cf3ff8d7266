#include "providers.h"

#include <array>

namespace orvo::server {

namespace {

// example.com is reserved, so a demo handle can never be someone's real address.
constexpr std::array providers {
    Provider { "google", "Google", "demo.google@example.com", "Google Demo" },
    Provider { "facebook", "Facebook", "demo.facebook@example.com", "Facebook Demo" },
    Provider { "wechat", "WeChat", "demo.wechat@example.com", "WeChat Demo" },
};

} // namespace

std::span<const Provider> knownProviders() { return providers; }

const Provider* findProvider(std::string_view method)
{
    for (const Provider& provider : providers) {
        if (provider.method == method)
            return &provider;
    }
    return nullptr;
}

} // namespace orvo::server
