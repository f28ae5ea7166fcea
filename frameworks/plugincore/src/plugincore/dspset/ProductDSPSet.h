#pragma once

// DSP::ProductDSPSet: the product's element set: "Global" (DSP::Global) and "Decrackle"
// (DSP::Vavadariri), both built anew by every Setup, with the preset metadata and interface of
// DSP::DSPSet. It keeps typed pointers to the two elements so that the transform reaches them at
// every block without a lookup by name. Setup runs where DSP::DSPSet::Setup runs; the element
// pointers are read on the processing thread between Setups.

#include "plugincore/dspset/DSPSet.h"
#include "plugincore/dspset/Global.h"
#include "plugincore/dspset/Vavadariri.h"

#include <memory>

namespace DSP {

class ProductDSPSet : public DSPSet
{
public:
    // The "Decrackle" element's quality flag (its default quality is "Low") and element flag.
    static constexpr bool kQualityFlag = true;
    static constexpr bool kElementFlag = true;

    // host: not owned; the plug-in's element host. Without one, Setup builds no element.
    explicit ProductDSPSet(ElementHost* host);
    // The "Decrackle" element, then "Global", then the DSP::DSPSet part.
    ~ProductDSPSet() override;

    // Builds "Global" at the whole-number part of sampleRate, then "Decrackle".
    void Setup(float sampleRate, ChannelConfig configuration) override;

    // What the last Setup built; null before the first.
    Global* GetGlobal() const { return m_global.get(); }
    Vavadariri* GetDecrackle() const { return m_decrackle.get(); }

private:
    std::shared_ptr<Global> m_global;
    std::shared_ptr<Vavadariri> m_decrackle;
};

} // namespace DSP
