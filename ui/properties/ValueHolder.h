#pragma once

// Util::ValueHolder: a type-erased, immutable value of any equality-comparable type, or nothing. Reading it
// as another type than the stored one gives nothing. Copies share the stored value, which never changes:
// storing a new value replaces the holder. UI thread only.

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Util {

class ValueHolder
{
public:
    ValueHolder() = default;

    template <typename T>
    static ValueHolder Of(T value)
    {
        ValueHolder holder;
        holder.m_value = std::make_shared<const Stored<T>>(std::move(value));
        return holder;
    }

    bool IsEmpty() const { return !m_value; }
    // typeid(void) when empty.
    std::type_index GetType() const { return m_value ? m_value->Type() : std::type_index(typeid(void)); }
    bool HasSameType(const ValueHolder& other) const { return GetType() == other.GetType(); }

    template <typename T>
    bool Holds() const
    {
        return GetType() == std::type_index(typeid(T));
    }
    // The stored value, or null when the holder is empty or holds another type.
    template <typename T>
    const T* Get() const
    {
        return Holds<T>() ? &static_cast<const Stored<T>&>(*m_value).value : nullptr;
    }

    // Equal when both are empty, or both hold the same type and equal values.
    friend bool operator==(const ValueHolder& a, const ValueHolder& b)
    {
        if (!a.m_value || !b.m_value)
            return !a.m_value && !b.m_value;
        return a.m_value->Type() == b.m_value->Type() && a.m_value->Equals(*b.m_value);
    }

private:
    struct Base
    {
        virtual ~Base() = default;
        virtual std::type_index Type() const = 0;
        // Called only with a value of the same type.
        virtual bool Equals(const Base& other) const = 0;
    };

    template <typename T>
    struct Stored final : Base
    {
        explicit Stored(T v) : value(std::move(v)) {}
        std::type_index Type() const override { return typeid(T); }
        bool Equals(const Base& other) const override { return value == static_cast<const Stored&>(other).value; }
        T value;
    };

    std::shared_ptr<const Base> m_value;
};

} // namespace Util
