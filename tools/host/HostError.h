#pragma once

// The failures of the offline host. Each carries the one message the user sees; main prints it and
// exits with status 1.

#include <stdexcept>

namespace OfflineHost {

// The exit status of every failure.
inline constexpr int kHostFailureStatus = 1;

class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A bad command line: main adds a pointer to --help.
class UsageError : public HostError
{
public:
    using HostError::HostError;
};

} // namespace OfflineHost
