#pragma once

// The vocabulary of in-process drag and drop between the system's own windows: result codes, format
// entries and storage media, with the numbers of the platform's published drag-and-drop interfaces so
// that code and tests read the same as their callers expect. A memory block stands in for a global
// memory handle. Plain values; UI thread.

#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace UI::Native {

using HResult = std::int32_t;

namespace Ole {
constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001);
constexpr HResult kPointer = static_cast<HResult>(0x80004003);
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000E);
constexpr HResult kInvalidArgument = static_cast<HResult>(0x80070057);
constexpr HResult kBadFormat = static_cast<HResult>(0x80040064);          // DV_E_FORMATETC
constexpr HResult kAdviseNotSupported = static_cast<HResult>(0x80040003); // OLE_E_ADVISENOTSUPPORTED
constexpr HResult kDragDrop = 0x00040100;                                 // DRAGDROP_S_DROP
constexpr HResult kDragCancel = 0x00040101;                               // DRAGDROP_S_CANCEL
constexpr HResult kUseDefaultCursors = 0x00040102;                        // DRAGDROP_S_USEDEFAULTCURSORS

// Media kinds (bits), aspects, directions and key-state bits.
constexpr std::uint32_t kMediumGlobal = 1, kMediumFile = 2, kMediumStream = 4, kMediumStorage = 8;
constexpr std::uint32_t kAspectContent = 1;
constexpr std::uint32_t kDirectionGet = 1, kDirectionSet = 2;
constexpr std::uint32_t kKeyLeftButton = 0x0001;

inline String HexCode(HResult code)
{
    return String::Number(static_cast<std::uint32_t>(code), 16);
}
} // namespace Ole

// The shape of every format entry this layer builds or asks for: the format, no target device, the
// content aspect, index -1, a memory block.
struct FormatEtc
{
    std::uint32_t format = 0;
    // A target-device description; copies duplicate it.
    std::optional<std::vector<std::uint8_t>> targetDevice;
    std::uint32_t aspect = Ole::kAspectContent;
    std::int32_t index = -1;
    std::uint32_t tymed = Ole::kMediumGlobal;

    // Same format and aspect, and the media kinds share a bit.
    bool Matches(const FormatEtc& requested) const
    {
        return (tymed & requested.tymed) != 0 && format == requested.format && aspect == requested.aspect;
    }
};

using MemoryBlock = std::vector<std::uint8_t>;

// A storage medium: a memory block, or a stream or storage object held shared; releaseObject, when
// set, is what the medium's release goes to.
struct Medium
{
    std::uint32_t tymed = 0;
    std::shared_ptr<MemoryBlock> block;
    std::shared_ptr<void> object;
    std::shared_ptr<void> releaseObject;
};

// Where the composed diagnostics of the drag-and-drop layer go; none installed drops them.
using DragDropDiagnostics = std::function<void(const String& message)>;
void SetDragDropDiagnostics(DragDropDiagnostics diagnostics);
void ReportDragDropDiagnostic(const String& message);

} // namespace UI::Native
