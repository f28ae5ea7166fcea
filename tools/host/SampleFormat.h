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

// The container an output file name asks for by its extension (.wav, .flac, .aif, .aiff, in any letter
// case); 0 for any other name.
int GetContainerOfName(const std::string& path);

// The container of a format (SF_FORMAT_WAV, ...).
int GetContainer(int format);

// The format of an output in the container (0: the input's own): the input's format where the container
// holds it, else the nearest subtype that libsndfile can write there. 0 when the container cannot hold
// the input at all (too many channels for FLAC).
int GetWritableFormat(const SF_INFO& input, int container = 0);

// "WAV, Signed 16 bit PCM"
std::string DescribeFormat(int format);
// "FLAC", "Signed 16 bit PCM": the container's or the subtype's name.
std::string DescribeContainer(int format);
std::string DescribeSubtype(int format);

} // namespace OfflineHost
