#pragma once

// A message-box presenter for tests: it records every box it is asked to show and answers with the
// test's scripted answers in order; kEnter presses Enter at once (the default button). With no answer
// left a box counts as not shown. It installs itself for its lifetime.

#include "qvbase/util/MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace TestSupport {

class ScriptedMessageBoxes
{
public:
    static constexpr int kEnter = -1;

    ScriptedMessageBoxes()
    {
        UI::SetMessageBoxPresenter([this](const UI::MessageBoxRequest& request) { return Answer(request); });
    }
    ~ScriptedMessageBoxes() { UI::SetMessageBoxPresenter({}); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Script(std::initializer_list<int> answers) { m_answers.insert(m_answers.end(), answers); }
    const std::vector<UI::MessageBoxRequest>& GetShown() const { return m_shown; }
    // Runs while the box is shown, before it answers.
    std::function<void(const UI::MessageBoxRequest&)> whileShown;

private:
    int Answer(const UI::MessageBoxRequest& request)
    {
        m_shown.push_back(request);
        if (whileShown)
            whileShown(request);
        if (m_answers.empty())
            return UI::kMessageBoxNotShown;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer == kEnter ? UI::GetDefaultAnswer(request) : answer;
    }

    std::deque<int> m_answers;
    std::vector<UI::MessageBoxRequest> m_shown;
};

} // namespace TestSupport
