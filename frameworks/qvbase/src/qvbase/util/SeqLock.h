#pragma once

// Util::SeqLock<T>: one value of a trivially copyable type that a single writer thread replaces while
// other threads read it without a lock and without waiting on the writer: a reader copies the value
// and tries again when a write overlapped its copy, so it always sees one whole written value. The
// value is kept in atomic words, so neither side ever touches memory the other writes non-atomically.
// Nothing allocates; Store never waits.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

namespace Util {

template <typename T>
class SeqLock
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SeqLock() { Store(T{}); }
    SeqLock(const SeqLock&) = delete;
    SeqLock& operator=(const SeqLock&) = delete;

    // The writer's side; one writer at a time.
    void Store(const T& value)
    {
        std::array<std::uint64_t, kWords> words{};
        std::memcpy(words.data(), &value, sizeof(T));
        const std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < kWords; ++i)
            m_words[i].store(words[i], std::memory_order_relaxed);
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // Any thread: the last whole value stored.
    T Load() const
    {
        std::array<std::uint64_t, kWords> words{};
        for (unsigned attempt = 0;; ++attempt) {
            const std::uint32_t before = m_sequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0) {
                for (std::size_t i = 0; i < kWords; ++i)
                    words[i] = m_words[i].load(std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (m_sequence.load(std::memory_order_relaxed) == before)
                    break;
            }
            if (attempt % 64 == 63)
                std::this_thread::yield();
        }
        T value;
        std::memcpy(&value, words.data(), sizeof(T));
        return value;
    }

private:
    static constexpr std::size_t kWords = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);

    std::atomic<std::uint32_t> m_sequence{0};
    std::array<std::atomic<std::uint64_t>, kWords> m_words{};
};

} // namespace Util
