#pragma once

// Fast Fourier transform set-ups and transforms of the signal-processing kit.
//
// Real set-ups work in single precision on 2^order points. The forward transform is unscaled and
// writes the CCS layout: N/2 + 1 complex values as N + 2 interleaved floats, the imaginary parts of
// bins 0 and N/2 being 0. The inverse reads that layout and is scaled by 1/N.
// Complex set-ups work in double precision on separate real and imaginary arrays, with the same
// scaling.
//
// Set-ups are made and freed under one process-wide planner lock; transforms take no lock. A set-up
// may be shared by threads, a work buffer may not. Any source and destination work; aligned ones
// (AlignedAllocFloat) that do not overlap skip the staging through the work buffer, except the real
// inverse's source, which is always copied there. Transforms allocate nothing.

#include <cstdint>
#include <memory>

namespace IPP {

struct FFTState_Float;                        // real single-precision set-up
struct FFTState_Complex_Double_Deinterleaved; // complex double-precision set-up on split arrays

} // namespace IPP

namespace Util::FFT {

// Orders accepted by the set-ups: 2 to 2^24 points. Any other order gives a null set-up.
constexpr int kMinOrder = 1;
constexpr int kMaxOrder = 24;

// Real single precision. InitSpec stores null and returns false for an unsupported order.
bool InitSpec(IPP::FFTState_Float** setup, int order);
// The packed set-up: where the processor has AVX2 and N >= 4, the transforms run as one complex transform of
// N/2 points and a pass of their own that splits or joins the even and odd halves, in fewer
// instructions; otherwise the plain set-up. The same layouts and scaling, equal up to float
// rounding (on this FFTW, the forward bit for bit from 128 to 4096 points); the inverse needs no
// copy of its source, but both always need the work buffer. Keep the plain set-up where later
// values must not change by a rounding.
bool InitPackedSpec(IPP::FFTState_Float** setup, int order);
// The work-buffer size in bytes; 0 for a null set-up.
void GetBufferSize(const IPP::FFTState_Float* setup, std::int32_t* bytes);
// source: N floats; destination: N + 2 floats.
void ForwardReal(const float* source, float* destination, const IPP::FFTState_Float* setup, std::uint8_t* workBuffer);
// source: N + 2 floats (CCS, left unchanged); destination: N floats. Needs the work buffer.
void InverseReal(const float* source, float* destination, const IPP::FFTState_Float* setup, std::uint8_t* workBuffer);
// The same transform unscaled: N times the inverse. Saves a pass where the caller scales anyway.
void InverseRealUnscaled(const float* source, float* destination, const IPP::FFTState_Float* setup,
                         std::uint8_t* workBuffer);
// Two unscaled inverses at once through one complex transform of N points (packed set-ups only;
// false, and nothing written, for others): interleaved gets 2N floats, N times the first signal
// at even and the second at odd positions. The sources, N + 2 floats each, are left unchanged;
// the imaginary parts of their bins 0 and N/2 are taken as 0.
bool InverseRealPairUnscaled(const float* first, const float* second, float* interleaved,
                             const IPP::FFTState_Float* setup, std::uint8_t* workBuffer);
void FreeSpec(IPP::FFTState_Float* setup);
int GetOrder(const IPP::FFTState_Float* setup); // -1 for a null set-up

// Complex double precision on separate real and imaginary arrays of N doubles each.
bool InitSpec2(IPP::FFTState_Complex_Double_Deinterleaved** setup, int order);
void GetBufferSize2(const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::int32_t* bytes);
void ForwardComplex2(const double* sourceRe, const double* sourceIm, double* destinationRe, double* destinationIm,
                     const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::uint8_t* workBuffer);
void InverseComplex2(const double* sourceRe, const double* sourceIm, double* destinationRe, double* destinationIm,
                     const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::uint8_t* workBuffer);
void FreeSpec2(IPP::FFTState_Complex_Double_Deinterleaved* setup);

// Owners for set-ups held in smart pointers.
struct SpecDeleter
{
    void operator()(IPP::FFTState_Float* setup) const { FreeSpec(setup); }
    void operator()(IPP::FFTState_Complex_Double_Deinterleaved* setup) const { FreeSpec2(setup); }
};
using RealSpecPtr = std::unique_ptr<IPP::FFTState_Float, SpecDeleter>;
using ComplexSpecPtr = std::unique_ptr<IPP::FFTState_Complex_Double_Deinterleaved, SpecDeleter>;

} // namespace Util::FFT
