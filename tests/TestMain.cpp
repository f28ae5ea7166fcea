// The main of every test program. Before any test runs it makes a folder of the process's own under the
// system's temporary folder and points everything the code under test may write to into it: the home
// folder, the XDG folders (settings, application data, presets, history, caches), the settings database
// and TMPDIR (scratch folders and the pictures the tests render). So no run touches the user's files,
// whether CTest started it or someone ran the program by hand. It also names the source tree, so that
// fixtures are found whatever the working folder.
//
// The folder goes when the tests end, unless VENDARO_KEEP_PICTURES is set: then it stays, and its path
// is printed. A test program started by another one (a child of a test, a re-run of a death test)
// finds the folder in VENDARO_TEST_ROOT and leaves it to the one that made it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef VENDARO_TEST_SOURCE_DIR
#error "VENDARO_TEST_SOURCE_DIR names the source tree"
#endif

namespace {

constexpr const char* kRootVariable = "VENDARO_TEST_ROOT";
constexpr const char* kKeepVariable = "VENDARO_KEEP_PICTURES";
constexpr const char* kSourceVariable = "VENDARO_SOURCE_DIR";

namespace fs = std::filesystem;

void Set(const char* name, const fs::path& value)
{
    ::setenv(name, value.c_str(), 1);
}

fs::path MakeFolder(const fs::path& path)
{
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

// The process's own folder and the variables that lead into it; empty when the folder cannot be made.
fs::path MakeRoot()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    std::string pattern = ((error ? fs::path("/tmp") : base) / "vendaro-tests-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    const fs::path root = pattern;
    Set(kRootVariable, root);
    Set("HOME", MakeFolder(root / "home"));
    Set("XDG_CONFIG_HOME", MakeFolder(root / "home/.config"));
    Set("XDG_DATA_HOME", MakeFolder(root / "home/.local/share"));
    Set("XDG_CACHE_HOME", MakeFolder(root / "home/.cache"));
    Set("XDG_STATE_HOME", MakeFolder(root / "home/.local/state"));
    Set("VENDARO_SETTINGS_DB", MakeFolder(root / "settings") / "settings.sqlite3");
    Set("TMPDIR", MakeFolder(root / "tmp"));
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv(kSourceVariable, VENDARO_TEST_SOURCE_DIR, 0);
    const bool inherited = std::getenv(kRootVariable) != nullptr;
    const fs::path root = inherited ? fs::path() : MakeRoot();
    if (!inherited && root.empty()) {
        std::fprintf(stderr, "cannot make a temporary folder for the tests\n");
        return 1;
    }
    const pid_t owner = ::getpid();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    if (!root.empty() && ::getpid() == owner) {
        if (std::getenv(kKeepVariable)) {
            std::fprintf(stderr, "the tests' files, pictures included, are kept in %s\n", root.c_str());
        } else {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    }
    return result;
}
