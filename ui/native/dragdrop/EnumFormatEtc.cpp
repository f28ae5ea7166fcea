#include "ui/native/dragdrop/EnumFormatEtc.h"

namespace UI::Native {

HResult EnumFormatEtc::Next(std::uint32_t count, FormatEtc* formats, std::uint32_t* fetched)
{
    std::uint32_t copied = 0;
    while (copied < count && m_position >= 0 && static_cast<std::size_t>(m_position) < m_formats.size()) {
        if (formats)
            formats[copied] = m_formats[static_cast<std::size_t>(m_position)];
        ++copied;
        ++m_position;
    }
    if (fetched)
        *fetched = copied;
    return copied == count ? Ole::kOk : Ole::kFalse;
}

HResult EnumFormatEtc::Skip(std::uint32_t count)
{
    const std::int64_t position = static_cast<std::int64_t>(m_position) + count;
    const std::int64_t size = static_cast<std::int64_t>(m_formats.size());
    m_position = static_cast<std::int32_t>(position < size ? position : size);
    return position > size ? Ole::kFalse : Ole::kOk;
}

HResult EnumFormatEtc::Reset()
{
    m_position = 0;
    return Ole::kOk;
}

HResult EnumFormatEtc::Clone(std::unique_ptr<EnumFormatEtc>* clone) const
{
    if (!clone)
        return Ole::kInvalidArgument;
    *clone = std::make_unique<EnumFormatEtc>(m_formats, m_position);
    return Ole::kOk;
}

} // namespace UI::Native
