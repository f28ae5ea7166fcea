#pragma once

// Network::Exception::ConnectionError: what the HTTP client throws at its caller (only "Request already
// pending." in this system). Carries the message and the throw site like every Exception::Base.

#include "qvbase/util/Exception.h"

namespace Network::Exception {

class ConnectionError : public ::Exception::Base
{
public:
    explicit ConnectionError(const String& message) : ::Exception::Base(message) {}
};

} // namespace Network::Exception
