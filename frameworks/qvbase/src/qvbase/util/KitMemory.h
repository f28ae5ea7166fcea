#pragma once

// Copies, moves, fills and aligned storage of sample buffers. Counts are elements, not bytes, unless
// a name says bytes; arguments go count first, then sources, then the destination. A count of 0 does
// nothing and touches no pointer. Stateless; any thread.

#include <cstdint>

namespace Util {

void CopyBytes(std::uint32_t count, const void* source, void* destination);
void CopyInt16(std::uint32_t count, const std::int16_t* source, std::int16_t* destination);
void CopyInt16Bytes(std::uint32_t count, const void* source, void* destination); // 2 × count bytes
void CopyInt32(std::uint32_t count, const void* source, void* destination);      // 4 × count bytes
void CopyFloat(std::uint32_t count, const float* source, float* destination);

// Source and destination may overlap.
void MoveBytes(std::uint32_t count, const void* source, void* destination);
void MoveFloat(std::uint32_t count, const float* source, float* destination);
void MoveDouble(std::uint32_t count, const double* source, double* destination);

void SetInt32(std::uint32_t count, std::int32_t* destination, std::int32_t value);
void SetFloat(std::uint32_t count, float* destination, float value);
void SetDouble(std::uint32_t count, double* destination, double value);

void ZeroBytes(std::uint32_t count, void* destination);
void ZeroInt32(std::uint32_t count, void* destination); // 4 × count bytes
void ZeroFloat(std::uint32_t count, float* destination);

// Blocks aligned to kAlignedStorageAlignment bytes; null for a count of 0 or when memory runs out.
// Each is released with AlignedFree.
constexpr std::uint32_t kAlignedStorageAlignment = 64;

std::uint8_t* AlignedAlloc(std::uint32_t count);
float* AlignedAllocFloat(std::uint32_t count);
float* AlignedAllocComplex(std::uint32_t count); // count complex values: 2 × count floats
void AlignedFree(void* block);

} // namespace Util
