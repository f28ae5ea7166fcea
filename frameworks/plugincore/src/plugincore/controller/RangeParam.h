#pragma once

// Controller::RangeParam<T>: a parameter with a value range. Its clamp is the first filter of every value
// set from outside; changing the range does not re-clamp the value already stored. UI thread only.

#include "plugincore/controller/Param.h"
#include "plugincore/controller/ValueRange.h"

namespace Controller {

template <typename T>
class RangeParam : public Param<T>
{
public:
    explicit RangeParam(std::unique_ptr<ParamStorage<T>> storage) : Param<T>(std::move(storage))
    {
        this->AppendFilter([this](T& value) { return ClampToRange(value); });
    }

    virtual void SetRange(const value_range<T>& range) { AssignRange(range); }
    virtual value_range<T> GetRange() const { return m_range; }

    Signal<const value_range<T>&>& GetRangeSignal() { return m_rangeSignal; }

    // Clamps value to GetRange() and answers whether it lay inside before. A float NaN passes unchanged;
    // with an empty range a value below min becomes min and every other value max.
    bool ClampToRange(T& value) const
    {
        const value_range<T> range = GetRange();
        const bool inside = !(value < range.min) && !(range.max < value) && value == value;
        if (value < range.min)
            value = range.min;
        else if (range.max < value)
            value = range.max;
        return inside;
    }

protected:
    // Stores the range and emits the range signal, whatever SetRange does in a derived class.
    void AssignRange(const value_range<T>& range)
    {
        m_range = range;
        m_rangeSignal(m_range);
    }

private:
    Signal<const value_range<T>&> m_rangeSignal;
    value_range<T> m_range{T(1), T(0)};
};

extern template class RangeParam<bool>;
extern template class RangeParam<unsigned int>;
extern template class RangeParam<float>;

} // namespace Controller
