#pragma once

// TestAutomation::Request and TestAutomation::Answer: the C++ view of one request's parameters and of its
// answer, over the automation library's function tables. Short-lived, on the UI thread, inside a request
// handler.

#include "Canvas/UI/TestAutomationApi.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace TestAutomation {

class Request
{
public:
    explicit Request(const QvRPCRequest& request) : m_request(request) {}

    bool GetBool(const char* name) const { return m_request.GetBool(m_request.context, name) != 0; }
    float GetFloat(const char* name) const { return m_request.GetFloat(m_request.context, name); }
    String GetString(const char* name) const
    {
        return String::FromStd(Text(m_request.GetString(m_request.context, name)));
    }

private:
    static const char* Text(const char* text) { return text ? text : ""; }

    const QvRPCRequest& m_request;
};

class Answer
{
public:
    explicit Answer(const QvRPCAnswer& answer) : m_answer(answer) {}

    void SetBool(bool value, const char* name) const { m_answer.SetBool(m_answer.context, value ? 1 : 0, name); }
    void SetInt(std::int32_t value, const char* name) const { m_answer.SetInt(m_answer.context, value, name); }
    void SetUInt(std::uint32_t value, const char* name) const { m_answer.SetUInt(m_answer.context, value, name); }
    void SetFloat(float value, const char* name) const { m_answer.SetFloat(m_answer.context, value, name); }
    void SetString(const String& value, const char* name) const
    {
        m_answer.SetString(m_answer.context, value.Bytes().c_str(), name);
    }
    void SetError(const String& text) const { m_answer.SetError(m_answer.context, text.Bytes().c_str()); }
    bool HasError() const { return m_answer.HasError(m_answer.context) != 0; }

private:
    const QvRPCAnswer& m_answer;
};

} // namespace TestAutomation
