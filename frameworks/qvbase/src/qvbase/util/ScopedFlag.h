#pragma once

// ScopedFlag: sets a flag for a scope and clears it on every way out, exceptions included.

template <typename Flag>
class ScopedFlag
{
public:
    explicit ScopedFlag(Flag& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    Flag& m_flag;
};
