#pragma once

// UI::Cursor: a mouse-cursor shape by number (UI::CursorShape, 0 the arrow) with a variant parameter.
// Showing one is the host window's business. Plain value.

#include "ui/properties/PropertyEnums.h"

#include <cstdint>

namespace UI {

class Cursor
{
public:
    Cursor() = default;
    Cursor(CursorShape shape, std::int32_t variant) : m_shape(shape), m_variant(variant) {}

    CursorShape GetShape() const { return m_shape; }
    std::int32_t GetVariant() const { return m_variant; }
    bool IsArrow() const { return m_shape == CursorShape::Arrow; }

    friend bool operator==(const Cursor&, const Cursor&) = default;

private:
    CursorShape m_shape = CursorShape::Arrow;
    std::int32_t m_variant = 0;
};

} // namespace UI
