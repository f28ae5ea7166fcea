#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Util {

namespace {

// Fills go in pieces of this many elements, then the remainder.
constexpr std::uint32_t kSetDoublePiece = 1024;

template <typename T>
void Fill(std::uint32_t count, T* destination, T value)
{
    for (std::uint32_t i = 0; i < count; ++i)
        destination[i] = value;
}

void Copy(std::size_t bytes, const void* source, void* destination)
{
    if (bytes != 0)
        std::memcpy(destination, source, bytes);
}

void Move(std::size_t bytes, const void* source, void* destination)
{
    if (bytes != 0)
        std::memmove(destination, source, bytes);
}

void Zero(std::size_t bytes, void* destination)
{
    if (bytes != 0)
        std::memset(destination, 0, bytes);
}

void* Allocate(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    const std::size_t rounded =
        (bytes + kAlignedStorageAlignment - 1) / kAlignedStorageAlignment * kAlignedStorageAlignment;
    return std::aligned_alloc(kAlignedStorageAlignment, rounded);
}

} // namespace

void CopyBytes(std::uint32_t count, const void* source, void* destination)
{
    Copy(count, source, destination);
}

void CopyInt16(std::uint32_t count, const std::int16_t* source, std::int16_t* destination)
{
    Copy(std::size_t{count} * sizeof(std::int16_t), source, destination);
}

void CopyInt16Bytes(std::uint32_t count, const void* source, void* destination)
{
    Copy(std::size_t{count} * 2, source, destination);
}

void CopyInt32(std::uint32_t count, const void* source, void* destination)
{
    Copy(std::size_t{count} * 4, source, destination);
}

void CopyFloat(std::uint32_t count, const float* source, float* destination)
{
    Copy(std::size_t{count} * sizeof(float), source, destination);
}

void MoveBytes(std::uint32_t count, const void* source, void* destination)
{
    Move(count, source, destination);
}

void MoveFloat(std::uint32_t count, const float* source, float* destination)
{
    Move(std::size_t{count} * sizeof(float), source, destination);
}

void MoveDouble(std::uint32_t count, const double* source, double* destination)
{
    Move(std::size_t{count} * sizeof(double), source, destination);
}

void SetInt32(std::uint32_t count, std::int32_t* destination, std::int32_t value)
{
    Fill(count, destination, value);
}

void SetFloat(std::uint32_t count, float* destination, float value)
{
    Fill(count, destination, value);
}

void SetDouble(std::uint32_t count, double* destination, double value)
{
    while (count != 0) {
        const std::uint32_t piece = std::min(count, kSetDoublePiece);
        Fill(piece, destination, value);
        destination += piece;
        count -= piece;
    }
}

void ZeroBytes(std::uint32_t count, void* destination)
{
    Zero(count, destination);
}

void ZeroInt32(std::uint32_t count, void* destination)
{
    Zero(std::size_t{count} * 4, destination);
}

void ZeroFloat(std::uint32_t count, float* destination)
{
    Zero(std::size_t{count} * sizeof(float), destination);
}

std::uint8_t* AlignedAlloc(std::uint32_t count)
{
    return static_cast<std::uint8_t*>(Allocate(count));
}

float* AlignedAllocFloat(std::uint32_t count)
{
    return static_cast<float*>(Allocate(std::size_t{count} * sizeof(float)));
}

float* AlignedAllocComplex(std::uint32_t count)
{
    return static_cast<float*>(Allocate(std::size_t{count} * 2 * sizeof(float)));
}

void AlignedFree(void* block)
{
    std::free(block);
}

} // namespace Util
