/*
 * Runs a sign-in approved in a browser for the configured providers. The client posts start and
 * gets a pending id and a consent URL. A browser opens that page, which carries a nonce, and posts
 * its decision back with the nonce. Meanwhile the client polls the pending id until finish stores
 * an outcome. Approval finds or creates the provider's single demo account and opens a session,
 * whose reply becomes that outcome. All state lives in the pendingSignIns store reached through
 * the ServerContext.
 */
#include "routes_provider.h"

#include "consent_page.h"
#include "form_fields.h"
#include "http_json.h"
#include "providers.h"
#include "server_context.h"
#include "sessions.h"

namespace orvo::server {

namespace {

// The login key of the one demo account per provider.
constexpr std::string_view demoLoginKey = "demo";

JsonReply startProvider(ServerContext& context, const HttpRequest& request, const nlohmann::json& body)
{
    const auto method = requiredText(body, "provider");
    if (!method)
        return failure(400, "failed");
    // An unknown provider gets a 400. A known but disabled one gets a 503 carrying the same error
    // code.
    if (!findProvider(*method))
        return failure(400, "provider_unconfigured");
    if (context.options.disabledProviders.contains(*method))
        return failure(503, "provider_unconfigured");
    // Each start holds an entry for ten minutes; the block's own oldest makes room, so no one is locked out.
    if (!context.storage.blockAttempts->tryAttempt(request.addressBlock, Clock::now()))
        return failure(429, "rate_limited");

    const std::string id = context.storage.pendingSignIns->start(*method, request.addressBlock, Clock::now());
    // baseUrl must already be set, which happens once the port is bound, or the URL lacks its
    // origin.
    return JsonReply { 200, { { "pending", id }, { "url", context.baseUrl + "/consent/" + id } } };
}

JsonReply pollPending(ServerContext& context, const std::string& id)
{
    auto outcome = context.storage.pendingSignIns->poll(id, Clock::now());
    // An expired id and an unknown one both give 404.
    if (!outcome)
        return failure(404, "pending_unknown");
    return JsonReply { 200, std::move(*outcome) };
}

HttpReply showConsent(ServerContext& context, const std::string& id)
{
    const auto view = context.storage.pendingSignIns->openConsent(id, Clock::now());
    // A missing view, or a view whose provider is no longer found, gives the same not-found page.
    const Provider* provider = view ? findProvider(view->provider) : nullptr;
    if (!provider)
        return htmlReply(404, renderNoticePage("Sign-in not found", "This sign-in has expired or never existed."));
    if (!view->waiting)
        return htmlReply(409, renderNoticePage("Already answered", "This sign-in was approved or denied already."));
    return htmlReply(200,
        renderConsentPage(ConsentPage {
            provider->title, provider->demoDisplayName, provider->demoHandle, "/consent/" + id, view->nonce }));
}

nlohmann::json approvedOutcome(ServerContext& context, const Provider& provider)
{
    // Every approval for a provider uses the login key "demo", so all of them share one account
    // per provider.
    const Account account = context.storage.accounts->findOrInsertAccount(
        Account { newAccountId(), std::string(provider.method), std::string(demoLoginKey),
            std::string(provider.demoHandle), std::string(provider.demoDisplayName), std::nullopt });
    nlohmann::json outcome = openSession(*context.storage.accounts, account);
    outcome["status"] = "ready";
    return outcome;
}

HttpReply decideConsent(ServerContext& context, const std::string& id, const HttpRequest& request)
{
    // Only a form body counts, as a browser posts it; the same fields in the address do not.
    const std::string form
        = mediaType(request.contentType) == "application/x-www-form-urlencoded" ? request.body : std::string();
    const std::string decision = formField(form, "decision");
    // An invalid decision is refused before claim is called, so such a post leaves the pending
    // sign-in open.
    if (decision != "approve" && decision != "deny")
        return htmlReply(400, renderNoticePage("Nothing decided", "Choose Approve or Deny on the sign-in page."));
    PendingSignInStore& pending = *context.storage.pendingSignIns;
    const auto claim = pending.claim(id, formField(form, "nonce"), Clock::now());
    // This may be null. That only matters for a Claimed outcome, which is handled below.
    const Provider* provider = findProvider(claim.provider);
    switch (claim.outcome) {
    case PendingSignInStore::Claim::Unknown:
        return htmlReply(404, renderNoticePage("Sign-in not found", "This sign-in has expired or never existed."));
    case PendingSignInStore::Claim::AlreadyDecided:
        return htmlReply(409, renderNoticePage("Already answered", "This sign-in was approved or denied already."));
    case PendingSignInStore::Claim::WrongNonce:
        return htmlReply(403, renderNoticePage("Page out of date", "Open the sign-in page again and choose there."));
    case PendingSignInStore::Claim::Claimed:
        break;
    }

    // A claimed sign-in whose provider has vanished is finished as denied, so the polling client
    // still receives an outcome.
    if (decision == "deny" || !provider) {
        pending.finish(id, { { "status", "error" }, { "error", "access_denied" } });
        return htmlReply(200, renderNoticePage("Sign-in denied", "Orvo was not signed in. You can close this page."));
    }
    try {
        pending.finish(id, approvedOutcome(context, *provider));
    } catch (...) {
        // The client is polling: tell it, rather than leave it waiting for an outcome that never comes.
        pending.finish(id, { { "status", "error" }, { "error", "failed" } });
        // The error outcome is stored first and the exception then propagates to the caller.
        throw;
    }
    return htmlReply(200, renderNoticePage("Signed in", "Return to Orvo; it continues by itself."));
}

} // namespace

void registerProviderRoutes(Router& router, ServerContext& context)
{
    postJson(router, "/v1/auth/provider/start", [&context](const HttpRequest& request, const nlohmann::json& body) {
        return startProvider(context, request, body);
    });
    router.addWithId("GET", "/v1/auth/pending/", [&context](const HttpRequest&, const std::string& id) -> RouteOutcome {
        return jsonReply(pollPending(context, id));
    });
    // GET shows the page and POST decides. Both share the "/consent/" prefix and differ only by
    // method.
    router.addWithId("GET", "/consent/",
        [&context](const HttpRequest&, const std::string& id) -> RouteOutcome { return showConsent(context, id); });
    router.addWithId(
        "POST", "/consent/", [&context](const HttpRequest& request, const std::string& id) -> RouteOutcome {
            return decideConsent(context, id, request);
        });
}

} // namespace orvo::server
