#include "qvbase/util/FileChangeChecker.h"

#include "qvbase/util/File.h"

#include <algorithm>
#include <utility>

namespace UI {

FileChangeChecker::FileChangeChecker(int intervalMs, std::vector<FilePath> paths) : m_paths(std::move(paths))
{
    m_timer = std::make_unique<SimpleTimer>([this] { Poll(); }, static_cast<std::uint32_t>(std::max(intervalMs, 0)));
    std::erase_if(m_paths, [](const FilePath& path) { return !Util::File(path).Exists(); });
    for (const FilePath& path : m_paths)
        m_stamps.push_back(GetStamp(path));
}

FileChangeChecker::~FileChangeChecker() = default;

void FileChangeChecker::Poll()
{
    const std::weak_ptr<bool> alive = m_alive;
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        const std::uint32_t stamp = GetStamp(m_paths[i]);
        if (stamp == m_stamps[i])
            continue;
        const FilePath changed = m_paths[i]; // the slots may free the list
        m_changed(changed);
        if (alive.expired())
            return; // a slot destroyed the checker
        m_stamps[i] = stamp;
    }
}

std::uint32_t FileChangeChecker::GetStamp(const FilePath& path)
{
    const auto times = Util::File(path).GetTimes();
    return times ? times.Value().modificationTime : kMissingStamp;
}

} // namespace UI
