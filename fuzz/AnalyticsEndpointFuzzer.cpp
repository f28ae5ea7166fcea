// The analytics endpoint setting and the URL helpers under it. An endpoint the dispatcher accepts
// must be one libcurl, which sends the hits, reads the same way: a URL it parses, without user,
// password or login options, over https, or plain http only to the loopback host. The URL helpers
// keep their inverses: unescaping an escaped text gives the text, and a file URL's local path turns
// back into a URL of the same path.

#include "FuzzSupport.h"

#include "analytics/GoogleAnalyticsDispatcher.h"
#include "qvbase/util/Url.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part as libcurl reads it; empty when the URL has none.
std::string Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string value(text);
    curl_free(text);
    return value;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void CheckAcceptedEndpoint(const std::string& text)
{
    if (!Analytics::GoogleAnalyticsDispatcher::IsAcceptedEndpoint(String::FromStd(text)))
        return;
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    Fuzz::Check(curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) == CURLUE_OK,
                "an accepted endpoint is no URL to libcurl");
    Fuzz::Check(Part(url.get(), CURLUPART_USER).empty() && Part(url.get(), CURLUPART_PASSWORD).empty() &&
                    Part(url.get(), CURLUPART_OPTIONS).empty(),
                "an accepted endpoint sends user information");
    const std::string scheme = Lower(Part(url.get(), CURLUPART_SCHEME));
    const std::string host = Lower(Part(url.get(), CURLUPART_HOST));
    Fuzz::Check(!host.empty(), "an accepted endpoint has no host");
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    Fuzz::Check(scheme == "https" || (scheme == "http" && loopback), "an accepted endpoint sends in the clear");
}

void CheckUrlHelpers(const std::string& text)
{
    const String url = String::FromStd(text);
    Util::Url::GetScheme(url);
    Util::Url::GetHost(url);
    Util::Url::GetPath(url);
    // Tabs and line ends become blanks on purpose.
    if (text.find_first_of("\t\n\v\f\r") == std::string::npos)
        Fuzz::Check(Util::Url::Unescape(Util::Url::Escape(url, "%20")) == url, "unescaping an escaped text changes it");
    if (const checked_value<String> path = Util::Url::ToLocalPath(url); path && path->StartsWith("/")) {
        const String again = Util::Url::FromLocalPath(*path);
        const checked_value<String> back = Util::Url::ToLocalPath(again);
        Fuzz::Check(back && *back == *path, "a file URL's path does not come back from its URL");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckAcceptedEndpoint(text);
    CheckUrlHelpers(text);
    return 0;
}
