#include "plugincore/PluginBlockSplitter.h"

#include <algorithm>
#include <iterator>

PluginBlockSplitter::PluginBlockSplitter(const Block& block, std::uint32_t maxPiece)
    : m_block(block), m_maxPiece(std::max<std::uint32_t>(maxPiece, 1)), m_remaining(block.frames)
{
    m_block.channelCount = std::min(m_block.channelCount, kMaxMainChannels);
    m_block.extraBusCount = std::min(m_block.extraBusCount, kMaxExtraBuses);
}

bool PluginBlockSplitter::Next()
{
    if (m_started) {
        m_remaining -= m_piece;
        m_offset += m_piece;
    }
    m_started = true;
    if (m_remaining == 0) {
        m_piece = 0;
        return false;
    }
    m_piece = std::min(m_maxPiece, m_remaining);
    FillMainBus();
    FillExtraBuses();
    return true;
}

void PluginBlockSplitter::FillMainBus()
{
    if (!m_block.channels)
        return;
    for (std::uint32_t c = 0; c < m_block.channelCount; ++c)
        m_main[c] = m_block.channels[c] ? m_block.channels[c] + m_offset : nullptr;
}

void PluginBlockSplitter::FillExtraBuses()
{
    for (std::uint32_t bus = 0; bus < m_block.extraBusCount; ++bus) {
        std::fill(std::begin(m_busTable[bus]), std::end(m_busTable[bus]), nullptr);
        FillExtraBus(bus);
    }
}

// A bus with every channel pointer set keeps all of them; one with a gap keeps only channel 0 (when
// that is set); a missing array or a missing channel 0 leaves the entry empty with its count.
void PluginBlockSplitter::FillExtraBus(std::uint32_t bus)
{
    const std::uint32_t count =
        m_block.extraBusChannelCounts ? std::min(m_block.extraBusChannelCounts[bus], kMaxExtraBusChannels) : 0;
    m_busCounts[bus] = count;
    float** const source = m_block.extraBusChannels ? m_block.extraBusChannels[bus] : nullptr;
    if (!source)
        return;
    const bool complete = std::all_of(source, source + count, [](const float* p) { return p != nullptr; });
    if (complete) {
        for (std::uint32_t c = 0; c < count; ++c)
            m_busTable[bus][c] = source[c] + m_offset;
        return;
    }
    if (!source[0])
        return;
    m_busTable[bus][0] = source[0] + m_offset;
    m_busCounts[bus] = 1;
}
