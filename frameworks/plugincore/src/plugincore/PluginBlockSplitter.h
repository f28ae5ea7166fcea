#pragma once

// PluginBlockSplitter: walks one host block in pieces of at most a maximum number of frames and
// builds, for each piece, the main-bus and extra-bus channel-pointer tables the transform and the
// elements read. The host's buffers are processed in place; only the pointer tables are filled.
// It lives on the stack of the process call (processing thread) and allocates nothing.

#include <cstdint>

class PluginBlockSplitter
{
public:
    // The largest channel count of a channel configuration.
    static constexpr std::uint32_t kMaxMainChannels = 24;
    static constexpr std::uint32_t kMaxExtraBuses = 16;
    static constexpr std::uint32_t kMaxExtraBusChannels = 24;

    using BusTable = float* [kMaxExtraBuses][kMaxExtraBusChannels];

    // What the host handed over. Counts beyond the tables are clamped; null arrays give empty buses.
    struct Block
    {
        std::uint32_t frames = 0;
        float** channels = nullptr;
        std::uint32_t channelCount = 0;
        std::uint32_t extraBusCount = 0;
        float** const* extraBusChannels = nullptr;
        const std::uint32_t* extraBusChannelCounts = nullptr;
    };

    // maxPiece of 0 is taken as 1.
    PluginBlockSplitter(const Block& block, std::uint32_t maxPiece);

    PluginBlockSplitter(const PluginBlockSplitter&) = delete;
    PluginBlockSplitter& operator=(const PluginBlockSplitter&) = delete;

    // Moves to the next piece and fills its tables; false once the block is used up.
    bool Next();

    std::uint32_t GetPieceFrames() const { return m_piece; }
    std::uint32_t GetOffset() const { return m_offset; }
    // Null when the host gave no main-bus array.
    float** GetMainChannels() { return m_block.channels ? m_main : nullptr; }
    // The extra buses' pointers (null where a bus has none) and counts; only the rows of the buses
    // counted are set: a process call touches no more of the tables than the host's buses.
    BusTable& GetExtraBusTable() { return m_busTable; }
    std::uint32_t* GetExtraBusCounts() { return m_busCounts; }
    std::uint32_t GetExtraBusCount() const { return m_block.extraBusCount; }

private:
    void FillMainBus();
    void FillExtraBuses();
    void FillExtraBus(std::uint32_t bus);

    Block m_block;
    std::uint32_t m_maxPiece;
    std::uint32_t m_remaining;
    std::uint32_t m_offset = 0;
    std::uint32_t m_piece = 0;
    bool m_started = false;
    float* m_main[kMaxMainChannels] = {};
    // Not cleared beyond the buses counted (see GetExtraBusTable).
    BusTable m_busTable;
    std::uint32_t m_busCounts[kMaxExtraBuses];
};
