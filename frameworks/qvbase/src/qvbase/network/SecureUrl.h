#pragma once

// Network::CheckSecureUrl: the address of a request that leaves the machine, read by libcurl's own URL
// parser (curl_url), so that the URL checked is the URL sent. Accepted: https with a host and without
// user info (a user name, password or login options would go out as credentials, and a text such as
// "http://a:1@b/" names host b). Plain http is refused: the body would cross the network unencrypted.
// Tests that talk to a plain-http server on the loopback address allow exactly that, for as long as
// they hold a permit; the module exports no such symbol, so nothing outside the process can allow it.
// Any thread.

#include "qvbase/util/String.h"

namespace Network {

struct UrlCheck
{
    String url;     // as libcurl writes it back, when accepted
    String refusal; // why it was refused; empty when accepted

    bool IsAccepted() const { return refusal.IsEmpty(); }
};

UrlCheck CheckSecureUrl(const String& url);

// While a permit is held, CheckSecureUrl also accepts http to 127.0.0.1, localhost or [::1], and the
// HTTP client sends it. For tests only; every Add is matched by a Remove.
void AddPlainLoopbackHttpPermitForTests();
void RemovePlainLoopbackHttpPermitForTests();
bool IsPlainLoopbackHttpAllowed();

} // namespace Network
