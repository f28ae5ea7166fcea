#pragma once

// A stand-in for the desktop opener: a small program that records the arguments it was started with,
// installed through Util::Shell::SetOpenerForTesting for the lifetime of the object.

#include "qvbase/util/Shell.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

class OpenerStandIn
{
public:
    OpenerStandIn()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "opener stand-in XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        const std::filesystem::path script = m_folder / "open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "dir=$(dirname \"$0\")\n"
                                 "i=0\n"
                                 "for a in \"$@\"; do i=$((i+1)); printf '%s' \"$a\" > \"$dir/arg$i\"; done\n"
                                 "echo $# > \"$dir/count.tmp\" && mv \"$dir/count.tmp\" \"$dir/count\"\n";
        chmod(script.c_str(), 0700);
        Util::Shell::SetOpenerForTesting(String::FromStd(script.string()));
    }

    ~OpenerStandIn()
    {
        Util::Shell::SetOpenerForTesting(String());
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    bool IsReady() const { return !m_folder.empty(); }

    // The arguments of the next start, or nothing when none came within a few seconds.
    std::optional<std::vector<std::string>> TakeArguments()
    {
        const std::filesystem::path count = m_folder / "count";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(count)) {
            if (std::chrono::steady_clock::now() > giveUp)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int n = 0;
        std::ifstream(count) >> n;
        std::vector<std::string> arguments;
        for (int i = 1; i <= n; ++i) {
            const std::filesystem::path file = m_folder / ("arg" + std::to_string(i));
            std::ifstream in(file, std::ios::binary);
            arguments.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::filesystem::remove(file);
        }
        std::filesystem::remove(count);
        return arguments;
    }

private:
    std::filesystem::path m_folder;
};
