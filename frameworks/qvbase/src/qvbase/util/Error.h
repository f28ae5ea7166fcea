#pragma once

// The error interface of result values, the generic error carrier and the variant over several errors.

#include "qvbase/util/String.h"

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace Util {

// A view of an error's argument texts; data is null when there are none.
struct ErrorArgs
{
    const String* data = nullptr;
    unsigned count = 0;
};

class Error
{
public:
    virtual ~Error() = default;
    virtual String GetCategory() const = 0;
    virtual std::int32_t GetCode() const = 0;
    virtual String GetFormat() const = 0;
    virtual ErrorArgs GetArgs() const = 0;
    virtual String GetMessage() const = 0;
};

// Category, code, format with "%1" placeholders, and the argument texts.
class BasicErrorBase : public Error
{
public:
    BasicErrorBase(const String& category, std::int32_t code, const char* format);

    BasicErrorBase& AddArg(const String& arg);
    BasicErrorBase& AddArg(std::uint32_t arg);
    BasicErrorBase& AddArg(std::uint64_t arg);

    String GetCategory() const override { return m_category; }
    std::int32_t GetCode() const override { return m_code; }
    String GetFormat() const override { return m_format; }
    ErrorArgs GetArgs() const override;
    String GetMessage() const override { return BuildMessage(); }

    // The format with each argument filled in by String::Arg, in order.
    String BuildMessage() const;

protected:
    void AppendArg(const String& text);

private:
    String m_category;
    std::int32_t m_code;
    String m_format;
    std::vector<String> m_args;
};

// Gives each concrete error type a base of its own; AddArg chains on the concrete type.
template <typename T>
class BasicError : public BasicErrorBase
{
public:
    BasicError(const String& category, std::int32_t code, const char* format) : BasicErrorBase(category, code, format)
    {
    }

    T& AddArg(const String& arg)
    {
        BasicErrorBase::AddArg(arg);
        return static_cast<T&>(*this);
    }
    T& AddArg(const char* arg) { return AddArg(String(arg)); }
    T& AddArg(std::uint32_t arg)
    {
        BasicErrorBase::AddArg(arg);
        return static_cast<T&>(*this);
    }
    T& AddArg(std::uint64_t arg)
    {
        BasicErrorBase::AddArg(arg);
        return static_cast<T&>(*this);
    }
};

// Holds exactly one of the listed errors and describes itself as the held one.
template <typename... Errors>
class ErrorVariant : public Error
{
public:
    template <typename E>
    ErrorVariant(E error) : m_error(std::move(error))
    {
    }

    std::size_t Index() const { return m_error.index(); }
    template <typename E>
    bool Holds() const
    {
        return std::holds_alternative<E>(m_error);
    }
    template <typename E>
    const E& Get() const
    {
        return std::get<E>(m_error);
    }

    String GetCategory() const override { return Held().GetCategory(); }
    std::int32_t GetCode() const override { return Held().GetCode(); }
    String GetFormat() const override { return Held().GetFormat(); }
    ErrorArgs GetArgs() const override { return Held().GetArgs(); }
    String GetMessage() const override { return Held().GetMessage(); }

private:
    const Error& Held() const
    {
        return std::visit([](const auto& e) -> const Error& { return e; }, m_error);
    }

    std::variant<Errors...> m_error;
};

} // namespace Util
