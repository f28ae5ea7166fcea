#include "SampleFormat.h"

namespace OfflineHost {

namespace {

constexpr float kFullScale8 = 128.0f;
constexpr float kFullScale16 = 32768.0f;
constexpr float kFullScale24 = 8388608.0f;
constexpr float kFullScale32 = 2147483648.0f;

int GetContainer(int format)
{
    return format & SF_FORMAT_TYPEMASK;
}

int GetSubtype(int format)
{
    return format & SF_FORMAT_SUBMASK;
}

std::string GetFormatName(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0 || !info.name)
        return "format " + std::to_string(format);
    return info.name;
}

} // namespace

bool IsSupportedContainer(int format)
{
    switch (GetContainer(format)) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_FLAC: return true;
    default: return false;
    }
}

float GetIntegerFullScale(int format)
{
    switch (GetSubtype(format)) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return 0.0f;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8: return kFullScale8;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24: return kFullScale24;
    case SF_FORMAT_PCM_32: return kFullScale32;
    default: return kFullScale16; // 16-bit PCM and the codecs that decode to 16 bits
    }
}

void UseRawIntegerSamples(SNDFILE* file, int format)
{
    if (GetIntegerFullScale(format) == 0.0f)
        return;
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    // Values beyond full scale are clipped instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

int GetWritableFormat(const SF_INFO& input)
{
    SF_INFO check = input;
    if (sf_format_check(&check))
        return input.format;
    const int fallback = GetContainer(input.format) == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
    return GetContainer(input.format) | fallback;
}

std::string DescribeFormat(int format)
{
    return GetFormatName(GetContainer(format)) + ", " + GetFormatName(GetSubtype(format));
}

} // namespace OfflineHost
