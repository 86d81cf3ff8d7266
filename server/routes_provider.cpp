#include "routes_provider.h"

#include "consent_page.h"
#include "http_json.h"
#include "providers.h"
#include "server_context.h"
#include "sessions.h"

namespace orvo::server {

namespace {

using Clock = std::chrono::steady_clock;

// The login key of the one demo account per provider.
constexpr std::string_view demoLoginKey = "demo";

JsonReply startProvider(ServerContext& context, const httplib::Request& request, const nlohmann::json& body)
{
    const auto method = requiredText(body, "provider");
    if (!method)
        return failure(400, "failed");
    if (!findProvider(*method))
        return failure(400, "provider_unconfigured");
    if (context.options.disabledProviders.contains(*method))
        return failure(503, "provider_unconfigured");
    // Each start holds memory for ten minutes; one address must not fill the table and lock everyone out.
    if (!context.peerAttempts.tryAttempt("peer:" + request.remote_addr, Clock::now()))
        return failure(429, "rate_limited");

    const auto id = context.pendingSignIns.start(*method, Clock::now());
    if (!id)
        return failure(429, "rate_limited");
    return JsonReply { 200, { { "pending", *id }, { "url", context.baseUrl + "/consent/" + *id } } };
}

JsonReply pollPending(ServerContext& context, const std::string& id)
{
    auto outcome = context.pendingSignIns.poll(id, Clock::now());
    if (!outcome)
        return failure(404, "pending_unknown");
    return JsonReply { 200, std::move(*outcome) };
}

void showConsent(ServerContext& context, const std::string& id, httplib::Response& response)
{
    const auto view = context.pendingSignIns.openConsent(id, Clock::now());
    const Provider* provider = view ? findProvider(view->provider) : nullptr;
    if (!provider) {
        sendHtml(response, 404, renderNoticePage("Sign-in not found", "This sign-in has expired or never existed."));
    } else if (!view->waiting) {
        sendHtml(response, 409, renderNoticePage("Already answered", "This sign-in was approved or denied already."));
    } else {
        sendHtml(response, 200,
            renderConsentPage(ConsentPage {
                provider->title, provider->demoDisplayName, provider->demoHandle, "/consent/" + id, view->nonce }));
    }
}

nlohmann::json approvedOutcome(ServerContext& context, const Provider& provider)
{
    const Account account = context.store.findOrInsertAccount(
        Account { newAccountId(), std::string(provider.method), std::string(demoLoginKey),
            std::string(provider.demoHandle), std::string(provider.demoDisplayName), std::nullopt });
    nlohmann::json outcome = openSession(context.store, account);
    outcome["status"] = "ready";
    return outcome;
}

void decideConsent(
    ServerContext& context, const std::string& id, const httplib::Request& request, httplib::Response& response)
{
    const std::string decision = request.get_param_value("decision");
    if (decision != "approve" && decision != "deny") {
        sendHtml(response, 400, renderNoticePage("Nothing decided", "Choose Approve or Deny on the sign-in page."));
        return;
    }
    const auto claim = context.pendingSignIns.claim(id, request.get_param_value("nonce"), Clock::now());
    const Provider* provider = findProvider(claim.provider);
    switch (claim.outcome) {
    case PendingSignIns::Claim::Unknown:
        sendHtml(response, 404, renderNoticePage("Sign-in not found", "This sign-in has expired or never existed."));
        return;
    case PendingSignIns::Claim::AlreadyDecided:
        sendHtml(response, 409, renderNoticePage("Already answered", "This sign-in was approved or denied already."));
        return;
    case PendingSignIns::Claim::WrongNonce:
        sendHtml(response, 403, renderNoticePage("Page out of date", "Open the sign-in page again and choose there."));
        return;
    case PendingSignIns::Claim::Claimed:
        break;
    }

    if (decision == "deny" || !provider) {
        context.pendingSignIns.finish(id, { { "status", "error" }, { "error", "access_denied" } });
        sendHtml(response, 200, renderNoticePage("Sign-in denied", "Orvo was not signed in. You can close this page."));
        return;
    }
    try {
        context.pendingSignIns.finish(id, approvedOutcome(context, *provider));
    } catch (...) {
        // The client is polling: tell it, rather than leave it waiting for an outcome that never comes.
        context.pendingSignIns.finish(id, { { "status", "error" }, { "error", "failed" } });
        throw;
    }
    sendHtml(response, 200, renderNoticePage("Signed in", "Return to Orvo; it continues by itself."));
}

} // namespace

void registerProviderRoutes(httplib::Server& http, ServerContext& context)
{
    postJson(http, "/v1/auth/provider/start", [&context](const httplib::Request& request, const nlohmann::json& body) {
        return startProvider(context, request, body);
    });
    http.Get("/v1/auth/pending/([^/]+)", [&context](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, pollPending(context, request.matches[1]));
    });
    http.Get("/consent/([^/]+)", [&context](const httplib::Request& request, httplib::Response& response) {
        showConsent(context, request.matches[1], response);
    });
    http.Post("/consent/([^/]+)", [&context](const httplib::Request& request, httplib::Response& response) {
        decideConsent(context, request.matches[1], request, response);
    });
}

} // namespace orvo::server
