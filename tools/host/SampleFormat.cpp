#include "SampleFormat.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace OfflineHost {

namespace {

struct ExtensionContainer
{
    const char* extension;
    int container;
};

constexpr ExtensionContainer kExtensionContainers[] = {
    {".wav", SF_FORMAT_WAV},
    {".flac", SF_FORMAT_FLAC},
    {".aif", SF_FORMAT_AIFF},
    {".aiff", SF_FORMAT_AIFF},
};

constexpr float kFullScale8 = 128.0f;
constexpr float kFullScale16 = 32768.0f;
constexpr float kFullScale24 = 8388608.0f;
constexpr float kFullScale32 = 2147483648.0f;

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

bool EndsWithIgnoringCase(const std::string& text, const char* end)
{
    const std::size_t length = std::strlen(end);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, end) == 0;
}

// WAV, WAVEX and RF64 are all ".wav" files.
bool IsSameFamily(int container, int other)
{
    const auto family = [](int c) { return c == SF_FORMAT_WAVEX || c == SF_FORMAT_RF64 ? SF_FORMAT_WAV : c; };
    return family(container) == family(other);
}

// The subtypes closest to the input's, best first: the same width, then one that keeps every sample.
std::vector<int> GetNearestSubtypes(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
        return {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16};
    case SF_FORMAT_PCM_U8:
        return {SF_FORMAT_PCM_U8, SF_FORMAT_PCM_S8, SF_FORMAT_PCM_16};
    case SF_FORMAT_PCM_16:
        return {SF_FORMAT_PCM_16};
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
        return {subtype, SF_FORMAT_PCM_24};
    case SF_FORMAT_PCM_32:
        return {SF_FORMAT_PCM_32, SF_FORMAT_PCM_24};
    case SF_FORMAT_FLOAT:
        return {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24};
    case SF_FORMAT_DOUBLE:
        return {SF_FORMAT_DOUBLE, SF_FORMAT_FLOAT, SF_FORMAT_PCM_24};
    default:
        return {subtype, SF_FORMAT_PCM_16}; // the codecs decode to 16 bits
    }
}

bool CanWrite(const SF_INFO& input, int format)
{
    SF_INFO check = input;
    check.format = format;
    return sf_format_check(&check) != 0;
}

} // namespace

int GetContainer(int format)
{
    return format & SF_FORMAT_TYPEMASK;
}

int GetContainerOfName(const std::string& path)
{
    for (const ExtensionContainer& entry : kExtensionContainers) {
        if (EndsWithIgnoringCase(path, entry.extension))
            return entry.container;
    }
    return 0;
}

bool IsSupportedContainer(int format)
{
    switch (GetContainer(format)) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_FLAC:
        return true;
    default:
        return false;
    }
}

float GetIntegerFullScale(int format)
{
    switch (GetSubtype(format)) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return 0.0f;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8:
        return kFullScale8;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
        return kFullScale24;
    case SF_FORMAT_PCM_32:
        return kFullScale32;
    default:
        return kFullScale16; // 16-bit PCM and the codecs that decode to 16 bits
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

int GetWritableFormat(const SF_INFO& input, int container)
{
    const int inputContainer = GetContainer(input.format);
    if (container == 0 || IsSameFamily(container, inputContainer)) {
        container = inputContainer;
        if (CanWrite(input, input.format))
            return input.format;
    }
    for (const int subtype : GetNearestSubtypes(GetSubtype(input.format))) {
        if (CanWrite(input, container | subtype))
            return container | subtype;
    }
    return 0;
}

std::string DescribeFormat(int format)
{
    return DescribeContainer(format) + ", " + DescribeSubtype(format);
}

std::string DescribeContainer(int format)
{
    return GetFormatName(GetContainer(format));
}

std::string DescribeSubtype(int format)
{
    return GetFormatName(GetSubtype(format));
}

} // namespace OfflineHost
