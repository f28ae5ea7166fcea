#pragma once

// How the host moves samples between libsndfile and the module: which file formats it takes, the
// integer scale of a subtype (so that 8-, 16- and 24-bit samples survive the float round trip exactly),
// and the names it prints.

#include <sndfile.h>

#include <string>

namespace OfflineHost {

// True for the WAV (also WAVEX and RF64), AIFF and FLAC containers.
bool IsSupportedContainer(int format);

// The full-scale value of an integer subtype (32768 for 16-bit); 0 for float subtypes, which libsndfile
// hands over normalised already.
float GetIntegerFullScale(int format);

// Reads and writes of this file move raw integer values, which the host scales itself.
void UseRawIntegerSamples(SNDFILE* file, int format);

// A format libsndfile can write: the input's own, or the container with 32-bit float (24-bit for FLAC)
// when libsndfile cannot write the input's subtype.
int GetWritableFormat(const SF_INFO& input);

// "WAV, Signed 16 bit PCM"
std::string DescribeFormat(int format);

} // namespace OfflineHost
