#pragma once

// The saved state of the plug-in: a tree of named, typed values, and its JSON form in which every
// value is a node {"Type", "Value"}, so that a tree read back from its text equals the tree written.
// Plain values without shared state; the plug-in core uses them on the UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace Json {
class Value;
}

namespace Util {

class StateValue;

// Keys in String::operator< (byte) order. Also the dictionary kind of StateValue.
class StateTree : public std::map<String, StateValue>
{
public:
    using std::map<String, StateValue>::map;

    // Nesting bounds for text from outside: the JSON reader's depth limit, and the number of nested
    // "Array" and "Dictionary" values below the root that the reader of nodes accepts.
    static constexpr int kJsonStackLimit = 256;
    static constexpr int kMaxNestingDepth = 64;

    // Styled JSON text of the tree (the JSON library's styled layout). Keys are written whole, zero
    // bytes included, so that distinct keys stay distinct.
    static String ToJsonText(const StateTree& tree);

    // Reads the first length - 1 bytes (the last byte is the text's terminator); a length of 0 gives
    // an empty tree. Invalid JSON, a malformed node, a value that does not convert to its "Type" or
    // nesting beyond the bounds give an absent result: nothing partial is returned, nothing is thrown.
    static checked_value<StateTree> FromJsonText(const void* data, std::size_t length);

    // The readers behind FromJsonText, for a JSON object of nodes, a JSON array of nodes and one node.
    // None of them throws.
    static checked_value<StateTree> FromJsonObject(const Json::Value& value);
    static checked_value<std::vector<StateValue>> FromJsonArray(const Json::Value& value);
    static checked_value<StateValue> FromJsonNode(const String& typeName, const Json::Value& value);

    // The node object {"Type", "Value"} of one value, by its kind, and the writers of the eight kinds.
    static Json::Value NodeToJson(const StateValue& value);
    static Json::Value UIntToJson(std::uint32_t value);
    static Json::Value IntToJson(std::int32_t value);
    static Json::Value FloatToJson(float value);
    static Json::Value BoolToJson(bool value);
    static Json::Value StringToJson(const String& value);
    static Json::Value BytesToJson(const std::vector<std::uint8_t>& value);
    static Json::Value ArrayToJson(const std::vector<StateValue>& value);
    static Json::Value DictionaryToJson(const StateTree& value);
};

// One typed value of a state tree. The kind index is fixed: the JSON form dispatches on it.
class StateValue
{
public:
    enum Kind : std::size_t {
        kUInt = 0,
        kInt = 1,
        kFloat = 2,
        kBool = 3,
        kString = 4,
        kBytes = 5,
        kArray = 6,
        kDictionary = 7,
    };

    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<StateValue>;
    using Variant = std::variant<std::uint32_t, std::int32_t, float, bool, String, Bytes, Array, StateTree>;

    StateValue() = default; // unsigned 0
    StateValue(std::uint32_t value) : m_value(value) {}
    StateValue(std::int32_t value) : m_value(value) {}
    StateValue(float value) : m_value(value) {}
    StateValue(bool value) : m_value(value) {}
    StateValue(String value) : m_value(std::move(value)) {}
    StateValue(const char* text) : m_value(String(text)) {}
    StateValue(Bytes value) : m_value(std::move(value)) {}
    StateValue(Array value) : m_value(std::move(value)) {}
    StateValue(StateTree value) : m_value(std::move(value)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }

    template <typename T>
    bool Is() const
    {
        return std::holds_alternative<T>(m_value);
    }

    // Null when the value holds another kind.
    template <typename T>
    const T* GetIf() const
    {
        return std::get_if<T>(&m_value);
    }

    const Variant& Get() const { return m_value; }

    friend bool operator==(const StateValue& a, const StateValue& b);

private:
    Variant m_value;
};

} // namespace Util
