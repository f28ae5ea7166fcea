#include "plugincore/ContextBase.h"

#include <utility>

namespace Context {

ContextBase::ContextBase(std::shared_ptr<PluginUICodeToken> token) : m_token(std::move(token))
{
}

ContextBase::~ContextBase() = default;

void ContextBase::OnActivate(DSP::DSPSet*, Util::ConfigFile*)
{
}

void ContextBase::OnCanvasCreated(UI::Canvas*)
{
}

void ContextBase::SetHistoryDelegate(Util::HistoryDelegate*)
{
}

Util::StateTree ContextBase::BuildStateTree() const
{
    return {};
}

Util::StateTree ContextBase::BuildSnapshotTree() const
{
    return {};
}

void ContextBase::ApplyState(Util::StateTree)
{
}

void ContextBase::ApplyDefaultState(const Util::StateTree& tree)
{
    ApplyState(tree);
}

void ContextBase::OnUITimer()
{
}

void ContextBase::OnTransformFirstSignal()
{
}

void ContextBase::OnTransformSecondSignal()
{
}

} // namespace Context
