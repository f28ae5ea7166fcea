#include "dsp/decrackle/MRDecrackle.h"

MRDecrackle::MRDecrackle(Util::TaskQueue* taskQueue) : m_taskQueue(taskQueue)
{
    SetLevelBias(kLevelBiasA, kLevelBiasB);
    Configure(Decrackle::kQualityLow);
}

// The levels go with the engine: the last chunk's work on them completes first.
MRDecrackle::~MRDecrackle()
{
    CompleteChunk();
}

void MRDecrackle::Configure(std::uint32_t quality)
{
    if (m_configuredQuality == quality)
        return;
    CompleteChunk();
    m_configuredQuality = quality;
    const std::uint32_t count = Decrackle::GetLevelCountFor(quality);
    m_levels.clear();
    m_levels.resize(count);
    m_levelPointers.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_levels[i] = std::make_shared<Decrackle>();
        m_levels[i]->SetQuality(quality);
        m_levelPointers[i] = m_levels[i].get();
    }
    SetLevels(m_levelPointers.data(), count);
    SetWindowSeconds(Decrackle::GetBaseWindowSeconds(quality));
    if (IsInitialized())
        Setup();
}

void MRDecrackle::SetLevelSettings(bool residualOnly, float strengthValue, float skewValue)
{
    CompleteChunk();
    for (const std::shared_ptr<Decrackle>& level : m_levels) {
        level->SetResidualOnly(residualOnly);
        level->SetStrength(strengthValue * Decrackle::kStrengthFactor);
        level->SetSkew(skewValue * Decrackle::kSkewFactor);
    }
}
