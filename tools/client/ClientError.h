#pragma once

// PluginClient::ClientError: a call into the module that failed, in words a user can read: what was
// asked and what the module answered (or why it could not be loaded).

#include <stdexcept>
#include <string>

namespace PluginClient {

class ClientError : public std::runtime_error
{
public:
    explicit ClientError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace PluginClient
