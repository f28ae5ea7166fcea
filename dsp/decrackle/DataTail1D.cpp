#include "dsp/decrackle/DataTail1D.h"

namespace DSP {

void DataTail1D::SetLength(std::int32_t length)
{
    m_row.SetLength(length);
}

void DataTail1D::Configure(std::int32_t length, std::int32_t history, bool clear)
{
    m_row.Configure(1, 0, length, history, clear);
}

void DataTail1D::Advance(std::int32_t n)
{
    m_row.Advance(n);
}

} // namespace DSP
