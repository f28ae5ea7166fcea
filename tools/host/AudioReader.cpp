#include "AudioReader.h"

#include "HostError.h"
#include "SampleFormat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace OfflineHost {

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

} // namespace

AudioReader::AudioReader(std::string path) : m_path(std::move(path))
{
    Open();
    CheckFormat();
    const float fullScale = GetIntegerFullScale(m_info.format);
    if (fullScale != 0.0f) {
        UseRawIntegerSamples(m_file.get(), m_info.format);
        m_gain = 1.0f / fullScale;
    }
}

bool AudioReader::IsSameFile(const std::string& path) const
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode;
}

void AudioReader::Open()
{
    m_descriptor.Reset(open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (m_descriptor.Get() < 0)
        throw HostError("cannot read " + Quoted(m_path) + ": " + std::strerror(errno));
    struct stat status{};
    if (fstat(m_descriptor.Get(), &status) != 0)
        throw HostError("cannot read " + Quoted(m_path) + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        throw HostError(Quoted(m_path) + " is a directory, not an audio file");
    if (!S_ISREG(status.st_mode))
        throw HostError(Quoted(m_path) + " is not a regular file");
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_file.reset(sf_open_fd(m_descriptor.Get(), SFM_READ, &m_info, SF_FALSE));
    if (!m_file) {
        throw HostError(Quoted(m_path) + " is not an audio file the host can read (libsndfile: " +
                        sf_strerror(nullptr) + ")");
    }
}

void AudioReader::CheckFormat() const
{
    if (!IsSupportedContainer(m_info.format)) {
        throw HostError(Quoted(m_path) + " is " + DescribeFormat(m_info.format) +
                        "; the host takes WAV, FLAC and AIFF files");
    }
    if (m_info.channels < 1)
        throw HostError(Quoted(m_path) + " has no channels");
}

sf_count_t AudioReader::Read(float* interleaved, sf_count_t frames)
{
    const sf_count_t read = sf_readf_float(m_file.get(), interleaved, frames);
    if (read < 0 || sf_error(m_file.get()) != SF_ERR_NO_ERROR)
        throw HostError("cannot read " + Quoted(m_path) + ": " + sf_strerror(m_file.get()));
    const sf_count_t samples = read * m_info.channels;
    for (sf_count_t i = 0; i < samples; ++i)
        interleaved[i] *= m_gain;
    return read;
}

} // namespace OfflineHost
