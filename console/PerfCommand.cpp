#include "console/Manager.h"

namespace ConsoleCommand {

// The inline profiler's command; the profiler's console side fills it in.
void Manager::PerfCommand(std::uint64_t, const String&) {}

} // namespace ConsoleCommand
