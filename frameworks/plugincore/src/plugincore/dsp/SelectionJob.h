#pragma once

// DSP::SelectionJob: an offline job that an element processes through RunSelection: it supplies the
// audio and the time-frequency selection and takes the processed audio back. The caller's thread
// (UI side) runs the whole job while the element holds the host's processing lock.

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace DSP {

class Region;
template <typename T>
class MultichannelBuffer;

class SelectionJob
{
public:
    virtual ~SelectionJob() = default;

    // Samples of the job's audio.
    virtual std::uint64_t GetLength() const = 0;
    // The selected span; a count of 0 means nothing to do.
    virtual void GetSelection(std::uint64_t& first, std::uint64_t& count) const = 0;
    virtual std::shared_ptr<Region> GetRegion() const = 0;
    // Receives the element's selection options.
    virtual void SetOptions(std::int32_t value, bool flag) = 0;
    // Copy count samples of every channel from or to the job's audio at position; false aborts.
    virtual bool ReadAudio(std::uint64_t position, std::uint32_t count, float* const* channels) = 0;
    virtual bool WriteAudio(std::uint64_t position, std::uint32_t count, const float* const* channels) = 0;
    virtual bool IsCancelled() const = 0;
    virtual void SetProgress(float fraction) = 0;
    virtual void SetStatus(const String& text) = 0;
    virtual bool HasSideBuffer() const = 0;
    // Fills the buffer with side data for the span.
    virtual void GetSideBuffer(MultichannelBuffer<float>& buffer, std::uint64_t position, std::uint32_t count) = 0;
};

} // namespace DSP
