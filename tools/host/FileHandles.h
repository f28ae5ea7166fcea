#pragma once

// Owners of the two kinds of handle the host opens: a file descriptor and a libsndfile file; and the
// opening of the files the host reads.

#include <sndfile.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace OfflineHost {

class UniqueDescriptor
{
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~UniqueDescriptor() { Reset(); }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : m_descriptor(other.Release()) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }

    int Get() const { return m_descriptor; }
    // Hands the descriptor over without closing it.
    int Release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }
    void Reset(int descriptor = -1)
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};

struct SoundFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// Opens a regular file for reading. Anything else (a directory, a named pipe, a device) is refused
// before it is opened, and the opening itself never waits, so that no path can block the host or feed
// it without end. Throws HostError "<failure>: <reason>".
UniqueDescriptor OpenRegularFile(const std::string& path, const std::string& failure);

} // namespace OfflineHost
