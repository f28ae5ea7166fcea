#pragma once

// Result<T, E>: a success flag with either the value or the error. Result<void, E> carries only the flag
// and, on failure, the error. Taking the value of a failed result throws BadExpectedAccess<E>.

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace Util {

template <typename E>
class BadExpectedAccess : public std::logic_error
{
public:
    explicit BadExpectedAccess(E error)
        : std::logic_error("Found an error instead of the expected value."), m_error(std::move(error))
    {
    }
    const E& GetError() const { return m_error; }

private:
    E m_error;
};

template <typename T, typename E>
class Result;

// Marks a value as the error of a result, for value types that could be confused with it.
template <typename E>
struct Failure
{
    E error;
};

template <typename T, typename E>
class Result
{
public:
    Result(const T& value) : m_state(std::in_place_index<0>, value) {}
    Result(T&& value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(const E& error) : m_state(std::in_place_index<1>, error) {}
    Result(E&& error) : m_state(std::in_place_index<1>, std::move(error)) {}
    Result(Failure<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    // A failed result of another value type passes its error on unchanged.
    template <typename U>
        requires(!std::is_same_v<U, T>)
    Result(const Result<U, E>& failed) : m_state(std::in_place_index<1>, failed.GetErrorForForwarding())
    {
    }

    bool IsOk() const { return m_state.index() == 0; }
    explicit operator bool() const { return IsOk(); }

    const T& Value() const&
    {
        if (!IsOk())
            throw BadExpectedAccess<E>(std::get<1>(m_state));
        return std::get<0>(m_state);
    }
    T&& Value() &&
    {
        if (!IsOk())
            throw BadExpectedAccess<E>(std::get<1>(m_state));
        return std::get<0>(std::move(m_state));
    }
    // The error of a failed result; throws std::logic_error on a success.
    const E& GetError() const
    {
        if (IsOk())
            throw std::logic_error("Found a value instead of the expected error.");
        return std::get<1>(m_state);
    }

    const E& GetErrorForForwarding() const { return GetError(); }

private:
    std::variant<T, E> m_state;
};

template <typename E>
class Result<void, E>
{
public:
    Result() = default;
    Result(const E& error) : m_error(error) {}
    Result(E&& error) : m_error(std::move(error)) {}
    Result(Failure<E> failure) : m_error(std::move(failure.error)) {}

    template <typename U>
        requires(!std::is_void_v<U>)
    Result(const Result<U, E>& failed) : m_error(failed.GetErrorForForwarding())
    {
    }

    static Result Success() { return Result(); }

    bool IsOk() const { return !m_error.has_value(); }
    explicit operator bool() const { return IsOk(); }

    void Value() const
    {
        if (!IsOk())
            throw BadExpectedAccess<E>(*m_error);
    }
    const E& GetError() const
    {
        if (IsOk())
            throw std::logic_error("Found a value instead of the expected error.");
        return *m_error;
    }

    const E& GetErrorForForwarding() const { return GetError(); }

private:
    std::optional<E> m_error;
};

} // namespace Util
