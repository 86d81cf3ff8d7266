/*
 * Builds the HTML of the sign-in consent page and of plain notice pages. Every text taken from
 * outside goes through htmlEscape before it is put into markup. pageAround wraps an already built
 * body in a fixed document with inline styles. decisionForm gives each choice its own form, which
 * posts the nonce together with the decision.
 */
#include "consent_page.h"

namespace orvo::server {

namespace {

// Inline CSS; the approve and deny classes match the class each decision button is given.
constexpr std::string_view pageStyle = "body{font-family:sans-serif;max-width:28rem;margin:4rem auto;padding:0 1rem;"
                                       "color:#1d1d1f}h1{font-size:1.4rem}form{display:inline}"
                                       "button{font-size:1rem;padding:.6rem 1.4rem;margin:.4rem .4rem 0 0;"
                                       "border-radius:1.2rem;border:1px solid #b42318;cursor:pointer}"
                                       ".approve{background:#b42318;color:#fff}.deny{background:#fff;color:#b42318}";

// The title is escaped here, but the body is inserted as it stands, so callers pass markup they
// have already escaped.
std::string pageAround(std::string_view title, std::string_view body)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    html += htmlEscape(title);
    html += "</title><style>";
    html += pageStyle;
    html += "</style></head><body>";
    html += body;
    html += "</body></html>\n";
    return html;
}

// A separate form per button, each posting the hidden nonce and a decision field that is "approve"
// or "deny".
std::string decisionForm(const ConsentPage& page, std::string_view decision, std::string_view label)
{
    std::string form = "<form method=\"post\" action=\"" + htmlEscape(page.formAction) + "\">";
    form += "<input type=\"hidden\" name=\"nonce\" value=\"" + htmlEscape(page.nonce) + "\">";
    form += "<button type=\"submit\" name=\"decision\" value=\"" + htmlEscape(decision) + "\" class=\""
        + htmlEscape(decision) + "\">" + htmlEscape(label) + "</button></form>";
    return form;
}

} // namespace

// Replaces each of &, <, >, " and ' with its entity, so the text can neither open markup nor end a
// quoted attribute; every other byte is copied unchanged.
std::string htmlEscape(std::string_view text)
{
    std::string escaped;
    // The reserve covers the case with nothing to replace; each replacement grows the string
    // further.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string renderConsentPage(const ConsentPage& page)
{
    const std::string provider = htmlEscape(page.providerTitle);
    // The provider title is escaped once and reused in the heading and the sentence.
    std::string body = "<h1>Sign in to Orvo with " + provider + "</h1>";
    body += "<p>This local server stands in for " + provider + ". Approving signs Orvo in as <strong>"
        + htmlEscape(page.accountName) + "</strong> (" + htmlEscape(page.accountHandle) + ").</p>";
    body += decisionForm(page, "approve", "Approve");
    body += decisionForm(page, "deny", "Deny");
    // Passed unescaped because pageAround escapes the title itself.
    return pageAround("Sign in with " + std::string(page.providerTitle), body);
}

std::string renderNoticePage(std::string_view heading, std::string_view sentence)
{
    // pageAround escapes the heading for the title, and the same heading is escaped here again for
    // the h1.
    return pageAround(heading, "<h1>" + htmlEscape(heading) + "</h1><p>" + htmlEscape(sentence) + "</p>");
}

} // namespace orvo::server
