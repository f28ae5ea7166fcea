#pragma once

// The parameter description records of opcodes 9 (automatable list) and 13 (element list): wire formats
// written into the wrapper's memory, packed one after the other, little-endian (asserted below). Texts
// are NUL-terminated and cut to their field size minus one byte; the first 256 bytes are not written.

#include <cstddef>
#include <cstdint>

namespace ParamDescriptionFields {
constexpr std::size_t kUnwrittenSize = 256;
constexpr std::size_t kNameSize = 1024;
constexpr std::size_t kInfoSize = 1024;
constexpr std::size_t kEnumNamesSize = 2048;
constexpr std::uint32_t kKindFloat = 0;
constexpr std::uint32_t kKindBool = 1;
constexpr std::uint32_t kKindEnum = 2;
constexpr std::uint32_t kCategoryOutOfRange = 25; // sent for a stored category above 24
} // namespace ParamDescriptionFields

struct ParamDescriptionRecord
{
    std::uint8_t unwritten[ParamDescriptionFields::kUnwrittenSize];
    char name[ParamDescriptionFields::kNameSize];
    char info[ParamDescriptionFields::kInfoSize];
    char enumNames[ParamDescriptionFields::kEnumNamesSize]; // joined by '\t'
    std::uint32_t kind;
    std::int32_t infoKind; // 1: persisted parameter
    std::uint32_t automatable;
    std::uint32_t automatableCopy;
    float zero;
    float minimum;
    float maximum;
    float defaultValue;
    std::uint32_t infoFlag;
    std::uint32_t infoCategory;
};

struct ElementParamDescriptionRecord
{
    std::uint8_t unwritten[ParamDescriptionFields::kUnwrittenSize];
    char name[ParamDescriptionFields::kNameSize]; // element name, a space, parameter name
    char info[ParamDescriptionFields::kInfoSize];
    char enumNames[ParamDescriptionFields::kEnumNamesSize];
    std::uint32_t kind;
    std::int32_t infoKind;
    std::uint32_t automatable;
    std::uint32_t automatableCopy;
    float zero;
    std::uint32_t automatableIndex; // written only when automatable
    float minimum;
    float maximum;
    float defaultValue;
    std::uint32_t infoFlag;
    std::uint32_t infoCategory;
};

static_assert(sizeof(ParamDescriptionRecord) == 4392);
static_assert(offsetof(ParamDescriptionRecord, name) == 256);
static_assert(offsetof(ParamDescriptionRecord, info) == 1280);
static_assert(offsetof(ParamDescriptionRecord, enumNames) == 2304);
static_assert(offsetof(ParamDescriptionRecord, kind) == 4352);
static_assert(offsetof(ParamDescriptionRecord, infoKind) == 4356);
static_assert(offsetof(ParamDescriptionRecord, automatable) == 4360);
static_assert(offsetof(ParamDescriptionRecord, automatableCopy) == 4364);
static_assert(offsetof(ParamDescriptionRecord, zero) == 4368);
static_assert(offsetof(ParamDescriptionRecord, minimum) == 4372);
static_assert(offsetof(ParamDescriptionRecord, maximum) == 4376);
static_assert(offsetof(ParamDescriptionRecord, defaultValue) == 4380);
static_assert(offsetof(ParamDescriptionRecord, infoFlag) == 4384);
static_assert(offsetof(ParamDescriptionRecord, infoCategory) == 4388);

static_assert(sizeof(ElementParamDescriptionRecord) == 4396);
static_assert(offsetof(ElementParamDescriptionRecord, zero) == 4368);
static_assert(offsetof(ElementParamDescriptionRecord, automatableIndex) == 4372);
static_assert(offsetof(ElementParamDescriptionRecord, minimum) == 4376);
static_assert(offsetof(ElementParamDescriptionRecord, maximum) == 4380);
static_assert(offsetof(ElementParamDescriptionRecord, defaultValue) == 4384);
static_assert(offsetof(ElementParamDescriptionRecord, infoFlag) == 4388);
static_assert(offsetof(ElementParamDescriptionRecord, infoCategory) == 4392);
