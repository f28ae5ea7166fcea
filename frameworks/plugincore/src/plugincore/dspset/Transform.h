#pragma once

// DSP::Transform: the plug-in's processing root. It owns the product's element set ("Global" and
// "Decrackle") and the automatable parameter set, and is fully set up when constructed. Per block
// the "Global" element takes its pending commands, its bypass switch is read, the dry path is
// brought up to date (and replaces the audio while bypassed), and unless bypassed the "Decrackle"
// element processes the host's buffers in place; it is told whether its output is heard, so that a
// quality hand-over while bypassed needs no fill. Threads: see DSP::TransformBase.

#include "plugincore/dspset/ParamSetImpl.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/TransformBase.h"

#include <memory>

namespace DSP {

class Transform : public TransformBase
{
public:
    // The archive member the automatable parameter set is built from.
    static constexpr const char* kAutomatableParamListName = "DSP/AutomatableParamList.csv";

    // owner: not owned; its element host and format are read here, so both must be ready.
    explicit Transform(TransformOwner* owner);
    // The parameter set, then the element set, then the base.
    ~Transform() override;

    ProductDSPSet* GetDSPSet() override { return m_dspSet.get(); }
    ParamSetImpl* GetParamSet() override { return m_paramSet.get(); }
    // Every element counts.
    bool IncludesInLatency(std::int32_t, const String&) const override { return true; }

    // The elements for the format, the automatable set from the archive, then the dry path.
    void Initialize(float sampleRate, ChannelConfig configuration) override;
    void Process(std::uint32_t frames, float** buffers) override;

private:
    std::unique_ptr<ProductDSPSet> m_dspSet;
    std::unique_ptr<ParamSetImpl> m_paramSet;
};

} // namespace DSP
