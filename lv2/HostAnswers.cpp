#include "HostAnswers.h"

#include "tools/client/HostAnswers.h"

namespace Lv2Bundle {

std::int32_t AnswerHostQuery(std::int32_t hostOpcode, void* block)
{
    // The client's answers, which keep nothing of a call: no time is measured here, so the time
    // queries answer 0.
    static PluginClient::HostAnswers answers(kHostName, kHostVersion);
    return answers.Query(hostOpcode, PluginCoreContexts::kUI, block);
}

} // namespace Lv2Bundle
