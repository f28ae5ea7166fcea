#pragma once

// Util::HistoryDelegate: the undo history's view of a plug-in instance. The instance gives it state
// chunks and snapshot chunks of its current state, restores chunks and refreshes its editor; the
// delegate's default file operations keep the history in the framework's history file at
// GetHistoryFilePath. It also carries the instance's session-changed signal. UI thread only.

#include "plugincore/ui/model/HistoryList.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <span>

namespace Util {

class HistoryDelegate
{
public:
    static constexpr std::uint32_t kMagic = 3891293;
    static constexpr const char* kInitialStateName = "<Initial State>";

    HistoryDelegate() = default;
    HistoryDelegate(const HistoryDelegate&) = delete;
    HistoryDelegate& operator=(const HistoryDelegate&) = delete;
    virtual ~HistoryDelegate() = default;

    // Sizes in bytes of a state chunk and of a snapshot chunk of the current state.
    virtual std::uint32_t GetStateChunkSize() = 0;
    virtual std::uint32_t GetSnapshotSize() = 0;
    virtual std::uint32_t GetStateVersion() = 0;
    // The chunk writers fill size bytes of buffer; false when the chunk could not be made.
    virtual bool GetStateChunk(std::uint32_t size, std::uint8_t* buffer) = 0;
    virtual bool RestoreStateChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version) = 0;
    virtual bool GetSnapshot(std::uint32_t size, std::uint8_t* buffer) = 0;
    // The bytes the state chunk at the start of record takes (a fixed-size history record may pad it);
    // 0 when record does not start with a whole chunk. By default the whole record.
    virtual std::uint32_t GetChunkLength(std::span<const std::uint8_t> record)
    {
        return static_cast<std::uint32_t>(record.size());
    }
    // The native path of the framework's history file.
    virtual String GetHistoryFilePath() = 0;
    virtual void RequestEditorRefresh() = 0;

    // Writes every snapshot and set marker of list; failures leave the previous file as it was.
    virtual void WriteHistoryFile(const HistoryList& list);
    // Replaces the snapshots and marker values of list by the file's. Every marker's flag is cleared
    // first. Reading ends at damage or at a marker record naming a marker the list does not have, and
    // keeps what was read; a file not read whole is set aside, so that no later write replaces it. No
    // snapshot read (a missing, foreign or empty file) leaves the initial state.
    virtual void ReadHistoryFile(HistoryList& list);

    // One snapshot of the current state, named kInitialStateName; the markers are left alone.
    void ResetToInitialState(HistoryList& list);

    // Emitted by the instance when its session identifier changes.
    Signal<>& GetSessionChangedSignal() { return m_sessionChangedSignal; }

private:
    Signal<> m_sessionChangedSignal;
};

} // namespace Util
