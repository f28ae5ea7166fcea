#pragma once

// Context::ContextBase: the product's hook object inside one instance, made by the factory right after
// the instance's UI code token. It keeps the token and a value the instance stores in it (a holder of
// the instance's own pointer). Every hook does nothing in this product and the context's state is an
// empty tree. Lives as long as its instance, on the UI thread.

#include "qvbase/util/StateTree.h"

#include <any>
#include <memory>

class PluginUICodeToken;

namespace DSP {
class DSPSet;
}

namespace UI {
class Canvas;
}

namespace Util {
class ConfigFile;
class HistoryDelegate;
} // namespace Util

namespace Context {

class ContextBase
{
public:
    explicit ContextBase(std::shared_ptr<PluginUICodeToken> token);
    ContextBase(const ContextBase&) = delete;
    ContextBase& operator=(const ContextBase&) = delete;
    virtual ~ContextBase();

    const std::shared_ptr<PluginUICodeToken>& GetUICodeToken() const { return m_token; }
    std::any& GetValue() { return m_value; }
    void SetValue(std::any value) { m_value = std::move(value); }

    // The instance's activation, with its DSP set and settings store.
    virtual void OnActivate(DSP::DSPSet* dspSet, Util::ConfigFile* settings);
    // The editor's canvas was made at the first opening.
    virtual void OnCanvasCreated(UI::Canvas* canvas);
    virtual void SetHistoryDelegate(Util::HistoryDelegate* historyDelegate);

    // The "Context State" of full states and of snapshots.
    virtual Util::StateTree BuildStateTree() const;
    virtual Util::StateTree BuildSnapshotTree() const;
    virtual void ApplyState(Util::StateTree tree);
    // A state saved as the host's default state; applied as a copy through ApplyState.
    virtual void ApplyDefaultState(const Util::StateTree& tree);

    virtual void OnUITimer();
    // Connected to the DSP root's two notification signals.
    virtual void OnTransformFirstSignal();
    virtual void OnTransformSecondSignal();

private:
    std::shared_ptr<PluginUICodeToken> m_token;
    std::any m_value;
};

} // namespace Context
