#pragma once

// UI::Native::EnumFormatEtc: walks over copies of a data object's format entries (each target device
// copied with its entry). Made by the data object for whoever asks; owned by the asker. UI thread.

#include "ui/native/dragdrop/OleTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI::Native {

class EnumFormatEtc
{
public:
    explicit EnumFormatEtc(std::vector<FormatEtc> formats, std::int32_t position = 0)
        : m_formats(std::move(formats)), m_position(position)
    {
    }

    // Copies up to count entries into formats from the current position on; fetched, when given, gets
    // the number copied. kOk when count entries were copied, else kFalse.
    HResult Next(std::uint32_t count, FormatEtc* formats, std::uint32_t* fetched);
    // kFalse when the new position lies past the end.
    HResult Skip(std::uint32_t count);
    HResult Reset();
    // The same entries at the same position.
    HResult Clone(std::unique_ptr<EnumFormatEtc>* clone) const;

private:
    std::vector<FormatEtc> m_formats;
    std::int32_t m_position = 0;
};

} // namespace UI::Native
