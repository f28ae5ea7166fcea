#pragma once

// UI::FileChangeChecker watches a fixed list of files by polling their modification times with a timer
// on the UI thread, and announces each change with the path of the changed file. A development aid:
// the list is fixed when it is made, and a file missing then is never watched. UI thread only.

#include "qvbase/util/FilePath.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/SimpleTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class FileChangeChecker
{
public:
    // The stamp of a file whose times cannot be read.
    static constexpr std::uint32_t kMissingStamp = 0xFFFFFFFF;

    // Keeps the paths whose files exist, in their order, records their stamps and starts polling every
    // interval. Nothing is announced during construction.
    FileChangeChecker(int intervalMs, std::vector<FilePath> paths);
    ~FileChangeChecker();

    FileChangeChecker(const FileChangeChecker&) = delete;
    FileChangeChecker& operator=(const FileChangeChecker&) = delete;

    // Emitted once per changed file and poll, in list order; the slots run inside the poll and may
    // destroy the checker.
    Signal<const FilePath&>& GetChangedSignal() { return m_changed; }
    const std::vector<FilePath>& GetPaths() const { return m_paths; }

    // One round over the watched files; the timer calls it.
    void Poll();

    // The file's modification time in seconds (low 32 bits), or kMissingStamp.
    static std::uint32_t GetStamp(const FilePath& path);

private:
    Signal<const FilePath&> m_changed;
    std::vector<FilePath> m_paths;
    std::unique_ptr<SimpleTimer> m_timer;
    std::vector<std::uint32_t> m_stamps;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace UI
