#pragma once

// Util::Clipboard: the clipboard of this process. One text block and one block per private format;
// writing replaces the whole content. Each call holds the clipboard for one operation, so any thread may
// call; the system calls it from the UI thread. Where the windowing layer installs the desktop's
// clipboard, a write also offers the text to other programs, and while another program holds the
// desktop's clipboard a read sees its text alone (the private blocks were replaced by that copy).

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Util::Clipboard {

// The native window that asks; may be 0. Kept for the callers' sake, the content does not depend on it.
using Owner = std::uintptr_t;
using Format = std::uint32_t;

// Plain text: bytes as they are, with a terminating zero byte.
inline constexpr Format kTextFormat = 1;
// A device-independent bitmap: its 40-byte header, then the rows.
inline constexpr Format kBitmapFormat = 8;
// Registered formats get ids from here up to 0xFFFF.
inline constexpr Format kFirstRegisteredFormat = 0xC000;
inline constexpr Format kLastRegisteredFormat = 0xFFFF;

// The limits the system's readers pass to GetData and GetText.
inline constexpr std::size_t kMaxDataSize = 10000;
inline constexpr std::size_t kMaxTextSize = 1000;

// Private formats of the value controls.
inline constexpr const char* kSliderValueFormatName = "Vendaro_Audio_SliderValue";
inline constexpr const char* kScrubTextValueFormatName = "Vendaro_Audio_ScrubTextValue";

// The id of the named format, the same for every name that differs only in ASCII case; 0 for an empty
// name or when no id is left.
Format RegisterFormat(const String& name);
bool HasFormat(Format format);

// Copies the block of the format into data when its size is 1 to maxSize bytes; otherwise data stays
// as it was.
void GetData(Owner owner, Format format, std::vector<std::uint8_t>& data, std::size_t maxSize);

// The text up to its first zero byte; null when there is no text or its block (terminator included)
// is empty or larger than maxSize.
String GetText(Owner owner, std::size_t maxSize);

// Replaces the content: the data under the private format when one is given and the data is not empty,
// then the text when it is not empty. Answers 1 (the clipboard was opened and closed).
std::int32_t SetData(Owner owner, checked_value<Format> privateFormat, const std::vector<std::uint8_t>& data,
                     const String& text);

// The desktop's clipboard as the windowing layer sees it. Called only on the thread that installed it.
class SystemClipboard
{
public:
    virtual ~SystemClipboard() = default;
    // Takes the desktop's clipboard for this process and offers the text and the bitmap block (each
    // only when it is not empty).
    virtual void Offer(const std::string& text, const std::vector<std::uint8_t>& bitmap) = 0;
    // The text another program holds on the desktop's clipboard: empty when it offers none, cannot be read
    // or is larger than maxSize bytes. None when this process holds it or nobody does.
    virtual std::optional<std::string> ReadForeign(std::size_t maxSize) = 0;
};

// Installs the desktop's clipboard for the calling thread; null, or Remove with the installed one, goes
// back to the process's own.
void InstallSystemClipboard(SystemClipboard* clipboard);
void RemoveSystemClipboard(SystemClipboard* clipboard);

// The largest text read from another program.
inline constexpr std::size_t kMaxForeignTextSize = 1 << 20;

} // namespace Util::Clipboard

namespace Util {

// The clipboard then holds the text alone; an empty text leaves it empty.
std::int32_t SetClipboardText(Clipboard::Owner owner, const String& text);

} // namespace Util
