#pragma once

// Starting another program (the maker's updater). The program gets exactly the given arguments:
// no shell takes part and no text is interpreted. It inherits the caller's environment, working
// folder and standard streams, and no other open file.

#include "qvbase/util/String.h"

#include <optional>
#include <vector>

namespace Util {

// Starts the program at applicationPath (used as given, no search path) with argv[0] = applicationPath
// followed by arguments. When wait is set, waits without time limit for it to end and, when exitCode is
// given, stores its exit status there (128 + the signal number when a signal ended it, -1 when the
// status could not be read). A program not waited for is reaped by a later call.
// False when the program could not be started: a missing or non-executable file, or a path or an
// argument holding a NUL byte (it could not be passed exactly).
bool RunProcessAndWait(const String& applicationPath, bool wait, const std::vector<String>& arguments,
                       int* exitCode = nullptr);

// A program started with its standard output going into a pipe: the caller reads outputFd to its end,
// closes it, and then waits with WaitForProcess. errorFd, when the standard error was captured too, is
// read and closed likewise (-1 otherwise).
struct StartedProcess
{
    int pid = -1;
    int outputFd = -1;
    int errorFd = -1;
};

// As RunProcessAndWait without waiting, with the standard output captured, and the standard error when
// asked; none when the program could not be started (for the same reasons).
std::optional<StartedProcess> StartProcessWithOutput(const String& applicationPath,
                                                     const std::vector<String>& arguments, bool captureErrors = false);
// Waits without time limit; the exit status as RunProcessAndWait reports it.
int WaitForProcess(int pid);

} // namespace Util
