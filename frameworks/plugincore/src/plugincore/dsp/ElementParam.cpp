#include "plugincore/dsp/ElementParam.h"

#include "plugincore/dsp/ElementDispatcher.h"

namespace DSP {

template <typename T>
bool ElementParam<T>::IsParam(const Element* owner, const String& name) const
{
    const Element* ownElement = m_impl ? m_impl->GetOwner() : nullptr;
    if (ownElement != owner)
        return false;
    return (m_impl ? m_impl->GetName() : String()) == name;
}

template <typename T>
bool ElementParam<T>::operator==(const ElementParam& other) const
{
    Impl* otherImpl = other.GetImpl();
    const Element* otherOwner = otherImpl ? otherImpl->GetOwner() : nullptr;
    return IsParam(otherOwner, other.GetName());
}

template class ElementParam<float>;
template class ElementParam<bool>;
template class ElementParam<unsigned int>;

} // namespace DSP
