#pragma once

// AudioReader: an input file opened through libsndfile and checked for what the host takes (a regular,
// readable WAV, FLAC or AIFF file). Reads interleaved float frames at full scale 1.0. A file whose header
// promises more than it holds is read as far as it goes; one that libsndfile fails to decode is refused
// at the first error; samples that are not finite numbers (NaN, infinity) are read as silence.

#include "FileHandles.h"

#include <sndfile.h>
#include <sys/types.h>

#include <string>

namespace OfflineHost {

class AudioReader
{
public:
    // Throws HostError with a message that names the file and what is wrong with it.
    explicit AudioReader(std::string path);

    // frames is 0 when the header does not give the length (a FLAC stream may leave it out).
    const SF_INFO& GetInfo() const { return m_info; }
    bool HasKnownLength() const { return m_lengthKnown; }
    const std::string& GetPath() const { return m_path; }
    SNDFILE* GetHandle() const { return m_file.get(); }
    // Whether the path names this very file (another name or link included).
    bool IsSameFile(const std::string& path) const;

    // Up to frames frames; fewer only at the end of the file, or where it is cut short. Throws HostError
    // naming libsndfile's reason when the file cannot be decoded.
    sf_count_t Read(float* interleaved, sf_count_t frames);
    // Back to the first frame, with what the reads found wrong forgotten. Throws HostError.
    void Rewind();
    // After the last read: what is wrong with the file, empty when nothing is.
    std::string GetDamage(sf_count_t framesRead) const;

private:
    void Open();
    void CheckFormat() const;
    // The disagreements between header and file that libsndfile noted when it opened the file.
    std::string ReadHeaderProblems() const;

    std::string m_path;
    UniqueDescriptor m_descriptor;
    SoundFileHandle m_file;
    SF_INFO m_info{};
    dev_t m_device = 0;
    ino_t m_inode = 0;
    float m_gain = 1.0f;
    bool m_lengthKnown = true;
    std::string m_headerProblems;
    sf_count_t m_framesRead = 0;
    sf_count_t m_nonFiniteSamples = 0;
};

} // namespace OfflineHost
