#include "AudioWriter.h"

#include "HostError.h"
#include "SampleFormat.h"

namespace OfflineHost {

AudioWriter::AudioWriter(const std::string& path, int format, const SF_INFO& inputInfo, SNDFILE* input)
    : m_pending(path)
{
    m_info.samplerate = inputInfo.samplerate;
    m_info.channels = inputInfo.channels;
    m_info.format = format;
    Open(input);
}

void AudioWriter::Open(SNDFILE* input)
{
    m_file.reset(sf_open_fd(m_pending.GetDescriptor(), SFM_WRITE, &m_info, SF_FALSE));
    if (!m_file)
        throw HostError("cannot write \"" + m_pending.GetTarget() + "\": " + sf_strerror(nullptr));
    const float fullScale = GetIntegerFullScale(m_info.format);
    if (fullScale != 0.0f) {
        UseRawIntegerSamples(m_file.get(), m_info.format);
        m_gain = fullScale;
    }
    CopyTextTags(input);
}

void AudioWriter::Restart(SNDFILE* input)
{
    // The frames written are dropped, so the header that closing writes does not matter.
    m_file.reset();
    m_framesWritten = 0;
    m_pending.Rewind();
    Open(input);
}

void AudioWriter::CopyTextTags(SNDFILE* input)
{
    for (int tag = SF_STR_FIRST; tag <= SF_STR_LAST; ++tag) {
        if (const char* text = sf_get_string(input, tag))
            sf_set_string(m_file.get(), tag, text); // a tag the container cannot carry is left out
    }
}

void AudioWriter::Write(const float* interleaved, sf_count_t frames)
{
    const auto samples = static_cast<std::size_t>(frames * m_info.channels);
    m_scaled.assign(interleaved, interleaved + samples);
    for (float& sample : m_scaled)
        sample *= m_gain;
    if (sf_writef_float(m_file.get(), m_scaled.data(), frames) != frames)
        throw HostError("cannot write \"" + m_pending.GetTarget() + "\": " + sf_strerror(m_file.get()));
    m_framesWritten += frames;
}

void AudioWriter::Finish()
{
    if (!m_file)
        return;
    // libsndfile writes a FLAC header with the first frames: without any, the file would stay empty and
    // no reader would take it.
    if (m_framesWritten == 0)
        sf_command(m_file.get(), SFC_UPDATE_HEADER_NOW, nullptr, 0);
    sf_write_sync(m_file.get());
    const int closed = sf_close(m_file.release());
    if (closed != 0)
        throw HostError("cannot write \"" + m_pending.GetTarget() + "\": " + sf_error_number(closed));
}

void AudioWriter::Commit()
{
    Finish();
    m_pending.Commit();
}

} // namespace OfflineHost
