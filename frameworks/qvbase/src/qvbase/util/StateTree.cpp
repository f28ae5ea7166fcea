#include "qvbase/util/StateTree.h"

#include "qvbase/util/Base64.h"

#include <json/json.h>

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Util {

namespace {

constexpr const char* kTypeMember = "Type";
constexpr const char* kValueMember = "Value";

constexpr const char* kTypeUInt = "UInt";
constexpr const char* kTypeInt = "Int";
constexpr const char* kTypeFloat = "Float";
constexpr const char* kTypeBool = "Bool";
constexpr const char* kTypeString = "String";
constexpr const char* kTypeBase64 = "Base64";
constexpr const char* kTypeArray = "Array";
constexpr const char* kTypeDictionary = "Dictionary";

Json::Value MakeNode(const char* typeName, Json::Value value)
{
    Json::Value node(Json::objectValue);
    node[kTypeMember] = typeName;
    node[kValueMember] = std::move(value);
    return node;
}

// A JSON object whose members are the tree's keys (all their bytes), each with its node.
Json::Value MembersToJson(const StateTree& tree)
{
    Json::Value members(Json::objectValue);
    for (const auto& [key, item] : tree)
        members[key.Bytes()] = StateTree::NodeToJson(item);
    return members;
}

// The readers below recurse once per "Array" or "Dictionary" value; depth counts them from the root.
checked_value<StateTree> ReadObject(const Json::Value& value, int depth);
checked_value<StateValue::Array> ReadArray(const Json::Value& value, int depth);
checked_value<StateValue> ReadNode(std::string_view typeName, const Json::Value& value, int depth);

// A member or element that must be a node: an object with both "Type" and "Value".
checked_value<StateValue> ReadNodeObject(const Json::Value& node, int depth)
{
    if (!node.isObject() || !node.isMember(kTypeMember) || !node.isMember(kValueMember))
        return {};
    const std::string typeName = node[kTypeMember].asString();
    return ReadNode(typeName, node[kValueMember], depth);
}

checked_value<StateTree> ReadObject(const Json::Value& value, int depth)
{
    if (!value.isObject())
        return {};
    StateTree tree;
    for (const std::string& name : value.getMemberNames()) {
        checked_value<StateValue> node = ReadNodeObject(value[name], depth);
        if (!node)
            return {};
        tree.emplace(String::FromStd(name), std::move(node.Value()));
    }
    return checked_value<StateTree>(std::move(tree));
}

checked_value<StateValue::Array> ReadArray(const Json::Value& value, int depth)
{
    if (!value.isArray())
        return {};
    StateValue::Array items;
    items.reserve(value.size());
    for (const Json::Value& element : value) {
        checked_value<StateValue> node = ReadNodeObject(element, depth);
        if (!node)
            return {};
        items.push_back(std::move(node.Value()));
    }
    return checked_value<StateValue::Array>(std::move(items));
}

checked_value<StateValue> ReadBase64(const Json::Value& value)
{
    const String text = String::FromStd(value.asString());
    if (!IsBase64Text(text))
        return {};
    StateValue::Bytes bytes;
    Base64Decode(text, bytes);
    return StateValue(std::move(bytes));
}

template <typename Container>
checked_value<StateValue> Wrap(checked_value<Container> read)
{
    if (!read)
        return {};
    return StateValue(std::move(read.Value()));
}

// Type names compare exactly, over their full length.
checked_value<StateValue> ReadNode(std::string_view typeName, const Json::Value& value, int depth)
{
    if (typeName == kTypeFloat)
        return StateValue(value.asFloat());
    if (typeName == kTypeUInt)
        return StateValue(static_cast<std::uint32_t>(value.asUInt()));
    if (typeName == kTypeInt)
        return StateValue(static_cast<std::int32_t>(value.asInt()));
    if (typeName == kTypeBool)
        return StateValue(value.asBool());
    if (typeName == kTypeString)
        return StateValue(String::FromStd(value.asString()));
    if (typeName == kTypeBase64)
        return ReadBase64(value);
    const bool isDictionary = typeName == kTypeDictionary;
    if (!isDictionary && typeName != kTypeArray)
        return {};
    if (depth >= StateTree::kMaxNestingDepth)
        return {};
    return isDictionary ? Wrap(ReadObject(value, depth + 1)) : Wrap(ReadArray(value, depth + 1));
}

bool StartsNumber(char c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

bool InNumber(char c)
{
    return StartsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The styled writer prints an infinite real as "1e+9999" or "-1e+9999", which the reader refuses as out
// of range. Numbers outside strings that overflow a double are rewritten as the reader's special tokens
// ("Infinity", "-Infinity"), and ones that underflow as 0, so that such a value does not lose the whole
// state. Returns false when nothing needed rewriting.
bool RewriteOutOfRangeNumbers(std::string_view text, std::string& out)
{
    bool rewritten = false;
    bool inString = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (!StartsNumber(c))
            continue;
        std::size_t end = i;
        while (end < text.size() && InNumber(text[end]))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        double parsed = 0.0;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
        if (ec == std::errc::result_out_of_range && ptr == token.data() + token.size()) {
            const std::size_t exponent = token.find_first_of("eE");
            const bool underflow =
                exponent != std::string_view::npos && exponent + 1 < token.size() && token[exponent + 1] == '-';
            out.append(text.substr(copied, i - copied));
            out.append(underflow ? "0" : (token.front() == '-' ? "-Infinity" : "Infinity"));
            copied = end;
            rewritten = true;
        }
        i = end - 1;
    }
    if (rewritten)
        out.append(text.substr(copied));
    return rewritten;
}

// A state chunk comes from outside: the JSON library's errors (a value that does not convert to the
// kind its "Type" names, for one) become an absent result.
template <typename Read>
auto Guarded(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const Json::Exception&) {
        return {};
    }
}

} // namespace

bool operator==(const StateValue& a, const StateValue& b)
{
    return a.m_value == b.m_value;
}

namespace {

// The JSON library's styled layout (three blanks per level, " : " after a member name, an array of
// scalars on one line when it fits in 74 columns, a final line break), written here because the
// library's styled writer cuts member names at their first zero byte: "a\0b" and "a" became one key
// written twice. Names and texts are quoted whole by the library's own quoting.
class StyledText
{
public:
    std::string Write(const Json::Value& root)
    {
        WriteValue(root);
        m_text += '\n';
        return std::move(m_text);
    }

private:
    static constexpr std::size_t kIndentSize = 3;
    static constexpr std::size_t kRightMargin = 74;

    void WriteValue(const Json::Value& value)
    {
        switch (value.type()) {
        case Json::nullValue:
            Push("null");
            break;
        case Json::intValue:
            Push(Json::valueToString(value.asLargestInt()));
            break;
        case Json::uintValue:
            Push(Json::valueToString(value.asLargestUInt()));
            break;
        case Json::realValue:
            Push(Json::valueToString(value.asDouble()));
            break;
        case Json::booleanValue:
            Push(Json::valueToString(value.asBool()));
            break;
        case Json::stringValue:
            Push(Quote(value));
            break;
        case Json::arrayValue:
            WriteArray(value);
            break;
        case Json::objectValue:
            WriteObject(value);
            break;
        }
    }

    void WriteObject(const Json::Value& value)
    {
        const Json::Value::Members names = value.getMemberNames();
        if (names.empty()) {
            Push("{}");
            return;
        }
        WriteWithIndent("{");
        Indent();
        for (std::size_t i = 0; i < names.size(); ++i) {
            WriteWithIndent(Quote(Json::Value(names[i])));
            m_text += " : ";
            WriteValue(value[names[i]]);
            if (i + 1 < names.size())
                m_text += ',';
        }
        Unindent();
        WriteWithIndent("}");
    }

    void WriteArray(const Json::Value& value)
    {
        const Json::ArrayIndex size = value.size();
        if (size == 0) {
            Push("[]");
            return;
        }
        if (!IsMultilineArray(value)) {
            m_text += "[ ";
            for (Json::ArrayIndex i = 0; i < size; ++i)
                m_text += (i > 0 ? ", " : "") + m_children[i];
            m_text += " ]";
            return;
        }
        WriteWithIndent("[");
        Indent();
        const bool written = !m_children.empty();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (written) {
                WriteWithIndent(m_children[i]);
            } else {
                WriteIndent();
                WriteValue(value[i]);
            }
            if (i + 1 < size)
                m_text += ',';
        }
        Unindent();
        WriteWithIndent("]");
    }

    // Fills m_children with the elements' texts when the array might fit on one line.
    bool IsMultilineArray(const Json::Value& value)
    {
        const Json::ArrayIndex size = value.size();
        bool multiline = size * 3 >= kRightMargin;
        m_children.clear();
        for (Json::ArrayIndex i = 0; i < size && !multiline; ++i)
            multiline = (value[i].isArray() || value[i].isObject()) && !value[i].empty();
        if (multiline)
            return true;
        m_children.reserve(size);
        m_collecting = true;
        std::size_t length = 4 + (size - 1) * 2; // "[ ", ", " between, " ]"
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            WriteValue(value[i]);
            length += m_children[i].size();
        }
        m_collecting = false;
        return length >= kRightMargin;
    }

    void Push(const std::string& text)
    {
        if (m_collecting)
            m_children.push_back(text);
        else
            m_text += text;
    }

    void WriteIndent()
    {
        if (!m_text.empty()) {
            if (m_text.back() == ' ')
                return; // after " : "
            if (m_text.back() != '\n')
                m_text += '\n';
        }
        m_text += m_indent;
    }

    void WriteWithIndent(const std::string& text)
    {
        WriteIndent();
        m_text += text;
    }

    void Indent() { m_indent.append(kIndentSize, ' '); }
    void Unindent() { m_indent.resize(m_indent.size() - kIndentSize); }

    // A text quoted and escaped as the library quotes it, every byte kept.
    std::string Quote(const Json::Value& text) { return Json::writeString(m_quoting, text); }

    std::string m_text;
    std::string m_indent;
    std::vector<std::string> m_children;
    bool m_collecting = false;
    Json::StreamWriterBuilder m_quoting;
};

} // namespace

String StateTree::ToJsonText(const StateTree& tree)
{
    return String::FromStd(StyledText().Write(MembersToJson(tree)));
}

namespace {

checked_value<StateTree> ParseRoot(Json::CharReader& reader, std::string_view text)
{
    Json::Value root;
    if (!reader.parse(text.data(), text.data() + text.size(), &root, nullptr))
        return {};
    return ReadObject(root, 0);
}

} // namespace

checked_value<StateTree> StateTree::FromJsonText(const void* data, std::size_t length)
{
    if (length == 0)
        return checked_value<StateTree>(StateTree());
    if (data == nullptr)
        return {};
    return Guarded([&]() -> checked_value<StateTree> {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowComments"] = true;
        builder["stackLimit"] = kJsonStackLimit;
        builder["allowSpecialFloats"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string_view text(static_cast<const char*>(data), length - 1);
        std::string rewritten;
        if (RewriteOutOfRangeNumbers(text, rewritten))
            return ParseRoot(*reader, rewritten);
        return ParseRoot(*reader, text);
    });
}

checked_value<StateTree> StateTree::FromJsonObject(const Json::Value& value)
{
    return Guarded([&] { return ReadObject(value, 0); });
}

checked_value<std::vector<StateValue>> StateTree::FromJsonArray(const Json::Value& value)
{
    return Guarded([&] { return ReadArray(value, 0); });
}

checked_value<StateValue> StateTree::FromJsonNode(const String& typeName, const Json::Value& value)
{
    return Guarded([&] { return ReadNode(typeName.View(), value, 0); });
}

Json::Value StateTree::NodeToJson(const StateValue& value)
{
    return std::visit(
        [](const auto& held) -> Json::Value {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::uint32_t>)
                return UIntToJson(held);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return IntToJson(held);
            else if constexpr (std::is_same_v<T, float>)
                return FloatToJson(held);
            else if constexpr (std::is_same_v<T, bool>)
                return BoolToJson(held);
            else if constexpr (std::is_same_v<T, String>)
                return StringToJson(held);
            else if constexpr (std::is_same_v<T, StateValue::Bytes>)
                return BytesToJson(held);
            else if constexpr (std::is_same_v<T, StateValue::Array>)
                return ArrayToJson(held);
            else
                return DictionaryToJson(held);
        },
        value.Get());
}

Json::Value StateTree::UIntToJson(std::uint32_t value)
{
    return MakeNode(kTypeUInt, Json::Value(static_cast<Json::UInt>(value)));
}

Json::Value StateTree::IntToJson(std::int32_t value)
{
    return MakeNode(kTypeInt, Json::Value(static_cast<Json::Int>(value)));
}

Json::Value StateTree::FloatToJson(float value)
{
    return MakeNode(kTypeFloat, Json::Value(static_cast<double>(value)));
}

Json::Value StateTree::BoolToJson(bool value)
{
    return MakeNode(kTypeBool, Json::Value(value));
}

Json::Value StateTree::StringToJson(const String& value)
{
    const std::string_view bytes = value.View();
    return MakeNode(kTypeString, Json::Value(std::string(bytes.substr(0, bytes.find('\0')))));
}

Json::Value StateTree::BytesToJson(const std::vector<std::uint8_t>& value)
{
    return MakeNode(kTypeBase64, Json::Value(Base64Encode(value).Bytes()));
}

Json::Value StateTree::ArrayToJson(const std::vector<StateValue>& value)
{
    Json::Value items(Json::arrayValue);
    for (const StateValue& item : value)
        items.append(NodeToJson(item));
    return MakeNode(kTypeArray, std::move(items));
}

Json::Value StateTree::DictionaryToJson(const StateTree& value)
{
    return MakeNode(kTypeDictionary, MembersToJson(value));
}

} // namespace Util
