#pragma once

// Util::FFTPool: the real-FFT set-ups of one owner, one per order below 32, made when first asked for
// and kept until the pool goes, with one work buffer shared by all of them (grown to the largest
// need). The pool's lock guards only the creation of set-ups and the growth of the buffer; reading
// an existing set-up takes no lock. Transforms that use the shared buffer must not run at the same
// time.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/KitFFT.h"
#include "qvbase/util/String.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Util {

class FFTPool
{
public:
    static constexpr int kSlotCount = 32;

    explicit FFTPool(const String& name);
    ~FFTPool();

    FFTPool(const FFTPool&) = delete;
    FFTPool& operator=(const FFTPool&) = delete;

    // Makes sure the set-up of the order exists and the work buffer is large enough for it; nothing for
    // an order outside 0 to 31.
    void Prepare(int order);
    // The set-up of the order, made when missing; null for an order outside 0 to 31 or one the kit
    // cannot make.
    IPP::FFTState_Float* GetSpec(int order);

    // The start of the shared work buffer; null while it is empty.
    std::uint8_t* GetWorkBuffer() const { return m_workBufferStart.load(); }
    std::uint32_t GetWorkBufferSize() const;
    const String& GetName() const { return m_name; }

private:
    struct BufferDeleter
    {
        void operator()(std::uint8_t* block) const;
    };

    IPP::FFTState_Float* Create(int order);
    void GrowWorkBuffer(std::uint32_t bytes);

    String m_name;
    mutable Atomic::CriticalSection m_lock;
    std::array<std::atomic<IPP::FFTState_Float*>, kSlotCount> m_specs{};
    std::unique_ptr<std::uint8_t, BufferDeleter> m_workBuffer;
    std::uint32_t m_workBufferSize = 0;
    std::atomic<std::uint8_t*> m_workBufferStart{nullptr};
};

} // namespace Util
