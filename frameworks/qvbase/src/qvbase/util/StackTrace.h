#pragma once

// Return addresses of the current call chain, for diagnostics (the code that created an instance).
// Any thread may call it.

namespace Util {

// Fills addresses with the return addresses of the call chain, innermost first, starting with the
// return address into the caller's caller, and ends them with a null entry. The walk stops after
// count - 1 addresses, at the end of the chain, or after storing an address equal to stop (null: no
// stop address). Returns the entries written including the null: at most count, 0 when count is 0.
unsigned CaptureStackTrace(unsigned count, void** addresses, const void* stop = nullptr);

} // namespace Util
