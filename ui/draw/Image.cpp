#include "ui/draw/Image.h"

#include "qvbase/util/EmbeddedResources.h"
#include "ui/draw/ImageCache.h"

#include <cmath>

namespace UI {

std::shared_ptr<Image> Image::Create(const String& name)
{
    if (!Util::EmbeddedResources::Instance().FindFile(name).found)
        return nullptr;
    return std::shared_ptr<Image>(new Image(name));
}

Image::Image(std::shared_ptr<DIBits> bits) : m_loaded(true), m_bits(std::move(bits))
{
}

void Image::EnsureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_bits = ImageCache::Instance().Load(m_name);
}

std::shared_ptr<const DIBits> Image::GetBits() const
{
    EnsureLoaded();
    return m_bits;
}

Size Image::GetSize() const
{
    EnsureLoaded();
    if (!m_bits)
        return {};
    return {static_cast<int>(std::lround(m_bits->GetLogicalWidth())),
            static_cast<int>(std::lround(m_bits->GetLogicalHeight()))};
}

Rect Image::GetBounds() const
{
    const Size size = GetSize();
    return BoundsOfSize(size.width, size.height);
}

void Image::SetTint(std::uint32_t colour, bool scaleAlpha)
{
    EnsureLoaded();
    if (!m_bits)
        return;
    m_bits = m_bits->Clone();
    m_bits->Colorize(colour, scaleAlpha);
}

} // namespace UI
