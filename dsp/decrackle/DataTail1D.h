#pragma once

// DSP::DataTail1D: one row of history + length floats with a fill position, the one-channel form of
// DSP::DataTail (the engine keeps one value per transience frame in it). Owned by one processor;
// no locking.

#include "plugincore/dsp/DataTail.h"

#include <cstdint>

namespace DSP {

class DataTail1D
{
public:
    DataTail1D() = default;
    virtual ~DataTail1D() = default;

    // A new length keeping the history values at the start; fill = history, the rest zeroed.
    virtual void SetLength(std::int32_t length);

    // history + length values; with clear, fill = history and all values 0.
    void Configure(std::int32_t length, std::int32_t history, bool clear);
    // Drops n values from the front and keeps up to a history window of what follows.
    void Advance(std::int32_t n);

    // The row from its start (null while it holds no values).
    float* GetData() const { return m_row.GetChannel(0); }
    std::int32_t GetLength() const { return m_row.GetLength(); }
    std::int32_t GetHistory() const { return m_row.GetHistory(); }
    std::int32_t GetFill() const { return m_row.GetFill(); }
    void SetFill(std::int32_t fill) { m_row.SetFill(fill); }
    std::int32_t GetSize() const { return m_row.GetSize(); }

private:
    DataTail m_row;
};

} // namespace DSP
