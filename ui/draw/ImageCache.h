#pragma once

// UI::ImageCache: the process-wide cache of decoded archive images, keyed by (name, gamma-correction
// value). The first use of a key reads the file through Util::EmbeddedResources (override folder first)
// and decodes it as PNG; every later caller of the same key gets the same bits. Any thread (locked).

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace UI {

using GammaTable = std::array<std::uint8_t, 256>;

// round(pow(i / 255, gamma) * 255) for every byte value.
GammaTable MakeGammaTable(double gamma);
// The gamma of a correction value v: 1.4 - (v + 100) / 200 * 0.8.
double GammaOfCorrection(int value);
// Passes blue, green and red of every pixel through the table; alpha stays.
void ApplyGammaTable(DIBits& bits, const GammaTable& table);

class ImageCache
{
public:
    static ImageCache& Instance();

    // The bits of (name, value), null when there is no such file or it is not a PNG; value 0 means no
    // correction. report asks for a message on the standard error stream when the file is missing.
    std::shared_ptr<DIBits> Load(const String& name, int gammaCorrection = 0, bool report = false);
    std::shared_ptr<DIBits> LoadAtScale(const String& name, bool report = false, int gammaCorrection = 0);

    // Forgets every entry (images already handed out stay valid).
    void Clear();

private:
    std::mutex m_mutex;
    std::map<std::pair<String, int>, std::shared_ptr<DIBits>> m_entries;
};

} // namespace UI
