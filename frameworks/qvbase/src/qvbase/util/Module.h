#pragma once

// The files behind loaded code: this library's module and the host process's executable. A module
// is named by an address inside it; its load address (the dladdr base) is its handle, and a null handle
// names the host executable. Stateless; any thread may ask. Nothing raises.

#include "qvbase/util/String.h"

namespace Util {

using ModuleHandle = const void*;

// The module this library is linked into (the plug-in module, or the program in tests).
ModuleHandle GetCurrentModuleHandle();
// The module holding the address; null when no loaded file holds it.
ModuleHandle GetModuleHandleOf(const void* address);
// The host executable's own load address (not null, unlike the handle that names it).
ModuleHandle GetExecutableModuleHandle();

// The folder of the module's file, ending in '/'; "./" when it cannot be told.
String GetModuleFolder(ModuleHandle module);

// --- The host executable ---------------------------------------------------------------------------
// Executables carry no version resources here: GetVersionInfoString is always null, so the description
// falls back to the executable's file name and the version is null.

// The executable's file name without its folder; null when it cannot be read.
String GetModulePath();
String GetVersionInfoString(const String& valueName);
// The "FileDescription" value, else the executable's file name.
String GetFileDescription();
// The "FileVersion" value with every ", " replaced by "."; null without one.
String GetFileVersion();

} // namespace Util
