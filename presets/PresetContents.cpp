#include "presets/PresetContents.h"

#include <utility>

namespace Preset {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::uint64_t kCombineFactor = 0xc6a4a7935bd1e995ull;
constexpr int kCombineShift = 47;
constexpr std::uint64_t kCombineOffset = 0xe6546b64ull;

void HashCombine(std::uint64_t& h, std::uint64_t k)
{
    k *= kCombineFactor;
    k ^= k >> kCombineShift;
    k *= kCombineFactor;
    h ^= k;
    h *= kCombineFactor;
    h += kCombineOffset;
}

} // namespace

std::uint64_t HashNameBytes(const String& name)
{
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char byte : name.View()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

std::size_t ElementParamKeyHash::operator()(const ElementParamKey& key) const
{
    std::uint64_t hash = 0;
    HashCombine(hash, HashNameBytes(key.elementName));
    HashCombine(hash, HashNameBytes(key.paramName));
    return static_cast<std::size_t>(hash);
}

PresetContents::PresetContents(PresetContents&& other) noexcept
    : params(std::move(other.params)),
      extraBytes(std::move(other.extraBytes)),
      categories(std::move(other.categories)),
      sliders(std::move(other.sliders)),
      checkBoxes(std::move(other.checkBoxes))
{
    other.Clear();
}

PresetContents& PresetContents::operator=(PresetContents&& other) noexcept
{
    if (this == &other)
        return *this;
    params = std::move(other.params);
    extraBytes = std::move(other.extraBytes);
    categories = std::move(other.categories);
    sliders = std::move(other.sliders);
    checkBoxes = std::move(other.checkBoxes);
    other.Clear();
    return *this;
}

void PresetContents::Clear()
{
    params.clear();
    extraBytes.clear();
    categories.clear();
    sliders.clear();
    checkBoxes.clear();
}

} // namespace Preset
