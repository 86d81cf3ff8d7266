#pragma once

#include <string>
#include <string_view>

namespace orvo::server {

/// Text made safe to place in HTML content and in quoted attribute values.
std::string htmlEscape(std::string_view text);

struct ConsentPage {
    std::string_view providerTitle;
    std::string_view accountName;
    std::string_view accountHandle;
    std::string_view formAction; // the path the decision is posted to
    std::string_view nonce;
};

/// The page that asks whether to sign in to Orvo with the provider's demo account; Approve and Deny post a form.
std::string renderConsentPage(const ConsentPage& page);

/// A page with only a heading and a sentence: the outcome of a decision, or why there is nothing to decide.
std::string renderNoticePage(std::string_view heading, std::string_view sentence);

} // namespace orvo::server
