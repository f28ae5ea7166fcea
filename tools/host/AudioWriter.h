#pragma once

// AudioWriter: the output file, written in the input's format (sample rate, channels, container and,
// where libsndfile can write it, subtype) under a temporary name, and put in place by Commit. Takes
// interleaved float frames at full scale 1.0; integer outputs are clipped, never wrapped.

#include "FileHandles.h"
#include "PendingFile.h"

#include <sndfile.h>

#include <string>
#include <vector>

namespace OfflineHost {

class AudioWriter
{
public:
    // The input's text tags (title, artist, ...) are copied. Throws HostError.
    AudioWriter(const std::string& path, const SF_INFO& inputInfo, SNDFILE* input);

    const SF_INFO& GetInfo() const { return m_info; }
    bool KeepsSubtype() const { return m_keepsSubtype; }

    // Throws HostError on a write error.
    void Write(const float* interleaved, sf_count_t frames);
    // Finishes the file and renames it onto the path. Throws HostError.
    void Commit();

private:
    void CopyTextTags(SNDFILE* input);

    PendingFile m_pending;
    SoundFileHandle m_file;
    SF_INFO m_info{};
    bool m_keepsSubtype = true;
    float m_gain = 1.0f;
    std::vector<float> m_scaled;
};

} // namespace OfflineHost
