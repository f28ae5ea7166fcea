// Audio files as the offline host reads them: the bytes become a file that the host's reader opens
// through libsndfile with its own checks (the containers it takes, the channels, the header against the
// file, the length a FLAC stream may leave out). Whatever it accepts reads as finite samples, at most as
// many frames as asked for, also again from the start after a rewind; what it refuses, it refuses with
// the host's error. An accepted file is then written as the host writes its output, in the format
// the host chooses for it, and that output reads back with the frames that went in.

#include "FuzzSupport.h"

#include "AudioReader.h"
#include "AudioWriter.h"
#include "HostError.h"
#include "SampleFormat.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using OfflineHost::AudioReader;
using OfflineHost::AudioWriter;
using OfflineHost::HostError;

constexpr sf_count_t kBlockFrames = 512;
// A few compressed bytes can stand for millions of frames: reading stops here.
constexpr sf_count_t kMaxFrames = 1 << 16;
constexpr int kMaxChannels = 24; // the host's own limit, checked before it writes
constexpr float kFullScale8 = 128.0f;

const std::filesystem::path& InputPath()
{
    static const std::filesystem::path path = Fuzz::Sandbox() / "tmp" / "input";
    return path;
}

const std::filesystem::path& OutputPath()
{
    static const std::filesystem::path path = Fuzz::Sandbox() / "tmp" / "output";
    return path;
}

// Whether libsndfile writes the subtype in whole blocks (ADPCM, GSM, ...), the last one filled with silence.
bool IsBlockCodec(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return false;
    default:
        return true;
    }
}

// Reads up to kMaxFrames frames; every sample must be finite.
std::vector<float> ReadAll(AudioReader& reader)
{
    const int channels = reader.GetInfo().channels;
    std::vector<float> samples;
    std::vector<float> block(std::size_t(kBlockFrames) * std::size_t(channels));
    sf_count_t total = 0;
    while (total < kMaxFrames) {
        const sf_count_t read = reader.Read(block.data(), kBlockFrames);
        Fuzz::Check(read >= 0 && read <= kBlockFrames, "a read answered more frames than asked for");
        for (sf_count_t i = 0; i < read * channels; ++i)
            Fuzz::Check(std::isfinite(block[std::size_t(i)]), "a sample read is not a finite number");
        samples.insert(samples.end(), block.begin(), block.begin() + read * channels);
        total += read;
        if (read < kBlockFrames)
            break;
    }
    return samples;
}

// The output as the host writes it, read back by the host's reader.
void WriteAndReadBack(const AudioReader& reader, const std::vector<float>& samples)
{
    const SF_INFO& info = reader.GetInfo();
    const int format = OfflineHost::GetWritableFormat(info);
    if (format == 0)
        return;
    const sf_count_t frames = sf_count_t(samples.size()) / info.channels;
    {
        AudioWriter writer(OutputPath(), format, info, reader.GetHandle());
        writer.Write(samples.data(), frames);
        writer.Commit();
    }
    AudioReader output(OutputPath());
    Fuzz::Check(output.GetInfo().channels == info.channels, "the output reads back with other channels");
    Fuzz::Check(output.GetInfo().samplerate == info.samplerate, "the output reads back at another rate");
    const std::vector<float> written = ReadAll(output);
    // libsndfile (1.2.0) counts the pad byte of an odd-sized 8-bit AIFF sound chunk as a sample: a mono
    // file gets one more frame.
    const bool padded = OfflineHost::GetContainer(format) == SF_FORMAT_AIFF &&
                        OfflineHost::GetIntegerFullScale(format) == kFullScale8 && (frames * info.channels) % 2 == 1;
    const sf_count_t expected = (frames * info.channels + (padded ? 1 : 0)) / info.channels * info.channels;
    // A block codec (IMA or MS ADPCM, GSM, ...) fills its last block with silence.
    if (IsBlockCodec(format))
        Fuzz::Check(sf_count_t(written.size()) >= expected, "the output reads back with fewer frames");
    else
        Fuzz::Check(sf_count_t(written.size()) == expected, "the output reads back with other frames");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::WriteFile(InputPath(), Fuzz::Bytes(data, size));
    try {
        AudioReader reader(InputPath());
        const SF_INFO& info = reader.GetInfo();
        Fuzz::Check(info.channels >= 1 && info.samplerate > 0, "the reader took a file without channels or rate");
        Fuzz::Check(info.frames >= 0, "the reader answered a negative length");
        const std::vector<float> first = ReadAll(reader);
        const sf_count_t frames = sf_count_t(first.size()) / info.channels;
        [[maybe_unused]] const std::string damage = reader.GetDamage(frames);
        // The editor renders again from the start. What comes then is libsndfile's: a FLAC stream whose
        // first pass ends at once may decode after the seek.
        reader.Rewind();
        ReadAll(reader);
        if (info.channels <= kMaxChannels)
            WriteAndReadBack(reader, first);
    } catch (const HostError&) {
        // Refused with the host's message: what the host does with such a file.
    }
    std::filesystem::remove(OutputPath());
    return 0;
}
