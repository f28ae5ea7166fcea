#pragma once

// Exception::InvalidHistoryFile: a history file whose contents cannot be used. Thrown and caught inside
// the history readers, which then fall back to the initial state.

#include "qvbase/util/Exception.h"

namespace Exception {

class InvalidHistoryFile : public Base
{
public:
    using Base::Base;
    String Describe() const override { return Base::Describe() + "\nInvalidHistoryFile\n"; }
};

} // namespace Exception
