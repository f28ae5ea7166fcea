#include "AudioReader.h"

#include "HostError.h"
#include "HostReport.h"
#include "SampleFormat.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace OfflineHost {

namespace {

// libsndfile's log marks every header value that the file contradicts so: "data : 88200 (should be 20001)".
constexpr const char* kLogContradiction = "(should be";
constexpr std::size_t kLogSize = 16384;
// What libsndfile reports as the length of a FLAC stream whose header leaves it out.
constexpr sf_count_t kUnknownLength = SF_COUNT_MAX;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// libsndfile reads a header in milliseconds, but some damaged ones keep it going round forever (a WAV
// LIST chunk that claims 4 GB in a file of 428 bytes): past this, the host gives up.
constexpr std::chrono::seconds kHeaderTime{10};

// sf_open_fd, with a watchdog: when libsndfile has not answered within kHeaderTime, the process ends
// with the host's error status and a message naming the file. Nothing has been written at that point.
SNDFILE* OpenWithinTime(int descriptor, const std::string& path, SF_INFO& info)
{
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        if (answered.wait_for(guard, kHeaderTime, [&done] { return done; }))
            return;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: error: %s cannot be read: libsndfile did not finish reading its header in %lld s\n",
                     kProgramName, Quoted(path).c_str(), static_cast<long long>(kHeaderTime.count()));
        std::_Exit(kHostFailureStatus);
    });
    SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
    {
        const std::lock_guard guard(lock);
        done = true;
    }
    answered.notify_one();
    watchdog.join();
    return file;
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
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode;
}

void AudioReader::Open()
{
    m_descriptor = OpenRegularFile(m_path, "cannot read " + Quoted(m_path));
    struct stat status
    {
    };
    if (fstat(m_descriptor.Get(), &status) != 0)
        throw HostError("cannot read " + Quoted(m_path) + ": " + std::strerror(errno));
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_file.reset(OpenWithinTime(m_descriptor.Get(), m_path, m_info));
    if (!m_file) {
        throw HostError(Quoted(m_path) +
                        " is not an audio file the host can read (libsndfile: " + sf_strerror(nullptr) + ")");
    }
    m_headerProblems = ReadHeaderProblems();
    if (m_info.frames == kUnknownLength) {
        m_lengthKnown = false;
        m_info.frames = 0;
    }
}

std::string AudioReader::ReadHeaderProblems() const
{
    std::string log(kLogSize, '\0');
    sf_command(m_file.get(), SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    std::istringstream lines(log.c_str());
    std::string problems;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(kLogContradiction) == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(" \t*");
        problems += (problems.empty() ? "" : "; ") + line.substr(start == std::string::npos ? 0 : start);
    }
    return problems;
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
    // A decoder that lost its way may still hand over frames; none of them can be trusted.
    if (read < 0 || sf_error(m_file.get()) != SF_ERR_NO_ERROR) {
        const std::string total = m_lengthKnown ? " of " + std::to_string(m_info.frames) : "";
        throw HostError(Quoted(m_path) + " cannot be decoded after frame " + std::to_string(m_framesRead) + total +
                        " (libsndfile: " + sf_strerror(m_file.get()) + ")");
    }
    m_framesRead += read;
    const sf_count_t samples = read * m_info.channels;
    for (sf_count_t i = 0; i < samples; ++i) {
        // A NaN or an infinity would spread through the module's filters over the rest of the file.
        if (!std::isfinite(interleaved[i])) {
            interleaved[i] = 0.0f;
            ++m_nonFiniteSamples;
        }
        interleaved[i] *= m_gain;
    }
    return read;
}

void AudioReader::Rewind()
{
    if (sf_seek(m_file.get(), 0, SEEK_SET) != 0)
        throw HostError(Quoted(m_path) + " cannot be read again from its start: " + sf_strerror(m_file.get()));
    m_framesRead = 0;
    m_nonFiniteSamples = 0;
}

std::string AudioReader::GetDamage(sf_count_t framesRead) const
{
    std::string damage = m_headerProblems;
    const auto add = [&damage](const std::string& problem) { damage += (damage.empty() ? "" : "; ") + problem; };
    if (m_nonFiniteSamples > 0)
        add(std::to_string(m_nonFiniteSamples) + " samples are not finite numbers and were read as silence");
    if (framesRead < m_info.frames)
        add("it ends after " + std::to_string(framesRead) + " of " + std::to_string(m_info.frames) + " frames");
    return damage;
}

} // namespace OfflineHost
