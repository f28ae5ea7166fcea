#pragma once

// checked_value<T>: an optional value; a value and a present flag. An absent value carries T's zero value.

#include <utility>

template <typename T>
class checked_value
{
public:
    checked_value() = default;
    checked_value(const T& value) : m_value(value), m_present(true) {}
    checked_value(T&& value) : m_value(std::move(value)), m_present(true) {}

    static checked_value Absent() { return checked_value(); }

    bool IsPresent() const { return m_present; }
    explicit operator bool() const { return m_present; }

    // The value; the zero value when absent.
    const T& Value() const { return m_value; }
    T& Value() { return m_value; }
    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }
    T ValueOr(const T& fallback) const { return m_present ? m_value : fallback; }

    void Set(const T& value)
    {
        m_value = value;
        m_present = true;
    }
    void Reset()
    {
        m_value = T();
        m_present = false;
    }

    friend bool operator==(const checked_value& a, const checked_value& b)
    {
        return a.m_present == b.m_present && (!a.m_present || a.m_value == b.m_value);
    }

private:
    T m_value{};
    bool m_present = false;
};
