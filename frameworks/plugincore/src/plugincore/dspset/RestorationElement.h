#pragma once

// DSP::RestorationElement: what an element tells the restoration editor about itself. Five constant
// queries; an element answers them once and for all. No state; any thread.

#include "qvbase/util/CheckedValue.h"

#include <cstdint>

namespace DSP {

class RestorationElement
{
public:
    virtual ~RestorationElement() = default;

    // The element repairs audio.
    virtual bool IsRestoration() const = 0;
    // The element has to learn from a selection before it can process.
    virtual bool NeedsLearning() const = 0;
    // The element processes without having learned.
    virtual bool RunsUnlearned() const = 0;
    // The length in samples the element has learned from; absent when it learns nothing.
    virtual checked_value<std::int64_t> GetLearnedLength() const = 0;
    // The channel the element has learned from; absent when it learns nothing.
    virtual checked_value<std::int32_t> GetLearnedChannel() const = 0;
};

} // namespace DSP
