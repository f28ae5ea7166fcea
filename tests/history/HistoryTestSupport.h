#pragma once

// Shared pieces of the history-file tests: a plug-in stand-in for the history delegate, a builder of
// history file images, the two file formats side by side and a fixture with a scratch folder.

#include "plugincore/ui/model/HistoryDelegate.h"
#include "plugincore/ui/model/HistoryFileFormat.h"
#include "restoration/ui/dialog/HistoryFile.h"

#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace HistoryTest {

constexpr std::uint32_t kStateVersion = 3;
constexpr std::size_t kMarkerCount = 4;

inline std::vector<std::uint8_t> ToBytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::string ToText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The plug-in as the history sees it: fixed chunks for its current state.
class TestPlugin : public Util::HistoryDelegate
{
public:
    std::string stateChunk = "STATE!";
    std::string snapshotChunk = "snap";
    std::uint32_t stateVersion = kStateVersion;
    std::string historyPath;

    std::uint32_t GetStateChunkSize() override { return static_cast<std::uint32_t>(stateChunk.size()); }
    std::uint32_t GetSnapshotSize() override { return static_cast<std::uint32_t>(snapshotChunk.size()); }
    std::uint32_t GetStateVersion() override { return stateVersion; }
    bool GetStateChunk(std::uint32_t size, std::uint8_t* buffer) override { return Fill(stateChunk, size, buffer); }
    bool RestoreStateChunk(std::uint32_t, const std::uint8_t*, std::uint32_t) override { return true; }
    bool GetSnapshot(std::uint32_t size, std::uint8_t* buffer) override { return Fill(snapshotChunk, size, buffer); }
    String GetHistoryFilePath() override { return String::FromStd(historyPath); }
    void RequestEditorRefresh() override {}

private:
    static bool Fill(const std::string& chunk, std::uint32_t size, std::uint8_t* buffer)
    {
        std::memcpy(buffer, chunk.data(), std::min<std::size_t>(size, chunk.size()));
        return size == chunk.size();
    }
};

// One of the two history files: how it is read and written and how its image is laid out.
struct Format
{
    const char* label;
    std::uint32_t magic;
    bool counted; // snapshot records carry their length
    const char* initialName;
    std::string TestPlugin::*initialChunk;
    void (*read)(TestPlugin&, Util::HistoryList&);
    void (*write)(TestPlugin&, const Util::HistoryList&);
};

inline const Format kFramework{
    "Framework",
    Util::HistoryDelegate::kMagic,
    true,
    Util::HistoryDelegate::kInitialStateName,
    &TestPlugin::snapshotChunk,
    [](TestPlugin& plugin, Util::HistoryList& list) { plugin.ReadHistoryFile(list); },
    [](TestPlugin& plugin, const Util::HistoryList& list) { plugin.WriteHistoryFile(list); }};

inline const Format kProduct{
    "Product",
    UI::Dialog::HistoryFile::kMagic,
    false,
    UI::Dialog::HistoryFile::kInitialStateName,
    &TestPlugin::stateChunk,
    [](TestPlugin& plugin, Util::HistoryList& list) { UI::Dialog::HistoryFile::Read(plugin, list); },
    [](TestPlugin& plugin, const Util::HistoryList& list) { UI::Dialog::HistoryFile::Write(plugin, list); }};

inline void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.label;
}

inline std::string PrintFormat(const ::testing::TestParamInfo<Format>& info)
{
    return info.param.label;
}

// A history file image, built value by value (little-endian).
class Image
{
public:
    Image(const Format& format, const TestPlugin& plugin) : m_format(format), m_plugin(plugin) {}

    Image& U32(std::uint32_t value) { return Raw(std::string_view(reinterpret_cast<const char*>(&value), 4)); }
    Image& U64(std::uint64_t value) { return Raw(std::string_view(reinterpret_cast<const char*>(&value), 8)); }
    Image& Raw(std::string_view bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    Image& Name(std::string_view name) { return U32(static_cast<std::uint32_t>(name.size())).Raw(name); }

    Image& Header() { return Header(m_format.magic, m_plugin.stateVersion); }
    // The header of the other history file, or of another state version.
    Image& OtherFilesHeader()
    {
        const bool framework = m_format.magic == Util::HistoryDelegate::kMagic;
        return Header(framework ? UI::Dialog::HistoryFile::kMagic : Util::HistoryDelegate::kMagic,
                      m_plugin.stateVersion);
    }
    Image& OtherVersionsHeader() { return Header(m_format.magic, m_plugin.stateVersion + 1); }
    Image& Header(std::uint32_t magic, std::uint32_t version)
    {
        U32(magic).U32(version);
        return m_format.counted ? *this : U32(static_cast<std::uint32_t>(m_plugin.stateChunk.size()));
    }
    Image& Snapshot(std::string_view data, std::string_view name) { return SnapshotData(data).Name(name); }
    // A snapshot record up to its name.
    Image& SnapshotData(std::string_view data)
    {
        U32(Util::HistoryFileFormat::kSnapshotTag);
        if (m_format.counted)
            U64(data.size());
        return Raw(data);
    }
    Image& Marker(std::uint32_t index, std::uint32_t position)
    {
        return U32(Util::HistoryFileFormat::kMarkerTag).U32(index).U32(position);
    }

    const std::string& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    const Format& m_format;
    const TestPlugin& m_plugin;
    std::string m_bytes;
};

// Snapshot data of the current chunk size, so that both formats read it back.
inline std::string Chunk(char fill, const TestPlugin& plugin)
{
    return std::string(plugin.stateChunk.size(), fill);
}

inline Util::HistoryList FreshList()
{
    Util::HistoryList list;
    list.markers.resize(kMarkerCount);
    return list;
}

inline std::vector<std::string> Names(const Util::HistoryList& list)
{
    std::vector<std::string> names;
    for (const Util::HistorySnapshot& snapshot : list.snapshots)
        names.push_back(snapshot.name.Bytes());
    return names;
}

// The set markers' positions, unset ones as nullopt.
using Markers = std::vector<std::optional<std::uint32_t>>;

inline Markers SetMarkers(const Util::HistoryList& list)
{
    Markers markers;
    for (const Util::HistoryMarker& marker : list.markers)
        markers.push_back(marker.set ? std::optional<std::uint32_t>(marker.position) : std::nullopt);
    return markers;
}

// A scratch folder with the plug-in's history file in it, for one of the formats.
class FormatFixture : public ::testing::Test
{
protected:
    explicit FormatFixture(const Format& format) : m_format(format) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_plugin.historyPath = m_folder / "QvWX6Dcrackle.hst";
    }

    const Format& Fmt() const { return m_format; }
    Image NewImage() const { return Image(Fmt(), m_plugin); }
    std::string Chunk(char fill) const { return HistoryTest::Chunk(fill, m_plugin); }

    void Store(const std::string& bytes) const { TempFolder::Write(m_plugin.historyPath, bytes); }
    std::string Stored() const { return TempFolder::Read(m_plugin.historyPath); }

    // The files that the readers set aside ("QvWX6Dcrackle-unreadable-<date>-<time>[-<n>].hst"), by name.
    std::vector<std::filesystem::path> SetAsideFiles() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("QvWX6Dcrackle-unreadable-") && name.ends_with(".hst"))
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    void RemoveSetAsideFiles() const
    {
        for (const std::filesystem::path& path : SetAsideFiles())
            std::filesystem::remove(path);
    }

    Util::HistoryList Read()
    {
        Util::HistoryList list = FreshList();
        Fmt().read(m_plugin, list);
        return list;
    }
    void Write(const Util::HistoryList& list) { Fmt().write(m_plugin, list); }

    // One snapshot of the current state under the format's initial name.
    bool IsInitial(const Util::HistoryList& list) const
    {
        return list.snapshots.size() == 1 && list.snapshots[0].name == Fmt().initialName &&
               ToText(list.snapshots[0].data) == m_plugin.*Fmt().initialChunk;
    }

    const Format& m_format;
    TempFolder m_folder;
    TestPlugin m_plugin;
};

// The same for both formats.
class HistoryFixture : public FormatFixture, public ::testing::WithParamInterface<Format>
{
protected:
    HistoryFixture() : FormatFixture(GetParam()) {}
};

} // namespace HistoryTest
