#pragma once

// AudioWriter: the output file, with the input's sample rate and channels in the format given, written
// as a PendingFile and put in place by Commit. Takes interleaved float frames at full scale 1.0; integer
// outputs are clipped, never wrapped.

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
    AudioWriter(const std::string& path, int format, const SF_INFO& inputInfo, SNDFILE* input);

    const SF_INFO& GetInfo() const { return m_info; }

    // Throws HostError on a write error.
    void Write(const float* interleaved, sf_count_t frames);
    // Drops the frames written so far: the file starts again, empty, with the input's tags. Throws
    // HostError.
    void Restart(SNDFILE* input);
    // Finishes the file (its last frames and its header) without putting it in place. Throws HostError.
    void Finish();
    // Finishes the file when that is not done yet and puts it in place. Throws HostError.
    void Commit();
    // Whether Commit writes into the target itself (a pipe or a device) instead of renaming a file onto it.
    bool IsWrittenInPlace() const { return m_pending.IsWrittenInPlace(); }

private:
    void Open(SNDFILE* input);
    void CopyTextTags(SNDFILE* input);

    PendingFile m_pending;
    SoundFileHandle m_file;
    SF_INFO m_info{};
    float m_gain = 1.0f;
    sf_count_t m_framesWritten = 0;
    std::vector<float> m_scaled;
};

} // namespace OfflineHost
