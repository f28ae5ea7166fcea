// Leaks the leak checker reports in libraries outside the project: fontconfig keeps its configuration
// for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
