#include "qvbase/network/SecureUrl.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string_view>

namespace Network {

namespace {

constexpr const char* kSecureScheme = "https";
constexpr const char* kPlainScheme = "http";
constexpr const char* kLoopbackHosts[] = {"127.0.0.1", "localhost", "[::1]"};

constexpr const char* kNotAUrlText = "it is not a URL";
constexpr const char* kBlankText = "it holds a blank or a control character";
constexpr const char* kUserInfoText = "it holds a user name, password or login options";
constexpr const char* kNoHostText = "it names no host";
constexpr const char* kPlainHttpText = "plain http would send the data unencrypted; name an https address";
constexpr const char* kOtherSchemeText = "only https is sent to";

std::atomic<int> g_plainLoopbackPermits{0};

struct UrlDeleter
{
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct TextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using CurlText = std::unique_ptr<char, TextDeleter>;

// The part, or nothing when the URL has none.
CurlText GetPart(CURLU* handle, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, flags) != CURLUE_OK)
        return CurlText();
    return CurlText(text);
}

bool HasBlankOrControl(const String& url)
{
    for (const char c : url.View()) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return true;
    }
    return false;
}

UrlCheck Refuse(const char* why)
{
    return UrlCheck{String(), String(why)};
}

} // namespace

UrlCheck CheckSecureUrl(const String& url)
{
    if (url.IsEmpty())
        return Refuse(kNotAUrlText);
    if (HasBlankOrControl(url))
        return Refuse(kBlankText);
    // libcurl reads "https:///x" as the host "x": an address must name its host after the "//".
    const std::size_t authority = url.View().find("://");
    if (authority == std::string_view::npos || url.View().substr(authority + 3).starts_with('/'))
        return Refuse(kNoHostText);
    const UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.Bytes().c_str(), 0) != CURLUE_OK)
        return Refuse(kNotAUrlText);
    for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
        if (GetPart(handle.get(), part))
            return Refuse(kUserInfoText);
    }
    const CurlText host = GetPart(handle.get(), CURLUPART_HOST);
    if (!host || host.get()[0] == '\0')
        return Refuse(kNoHostText);
    const CurlText scheme = GetPart(handle.get(), CURLUPART_SCHEME);
    const String schemeText = String(scheme ? scheme.get() : "").ToLower();
    if (schemeText == kPlainScheme) {
        bool loopback = false;
        for (const char* name : kLoopbackHosts)
            loopback = loopback || String(host.get()).ToLower() == name;
        if (!loopback || !IsPlainLoopbackHttpAllowed())
            return Refuse(kPlainHttpText);
    } else if (schemeText != kSecureScheme) {
        return Refuse(kOtherSchemeText);
    }
    const CurlText full = GetPart(handle.get(), CURLUPART_URL);
    if (!full)
        return Refuse(kNotAUrlText);
    return UrlCheck{String(full.get()), String()};
}

void AddPlainLoopbackHttpPermitForTests()
{
    ++g_plainLoopbackPermits;
}

void RemovePlainLoopbackHttpPermitForTests()
{
    --g_plainLoopbackPermits;
}

bool IsPlainLoopbackHttpAllowed()
{
    return g_plainLoopbackPermits.load() > 0;
}

} // namespace Network
