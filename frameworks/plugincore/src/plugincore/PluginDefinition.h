#pragma once

// PluginDefinition: everything that makes the product this product: names, identifiers, versions,
// paths, editor sizes and the flags and numbers the host-format wrapper reads from the description.
// One per process, owned by the factory; read-only after construction, so both host threads read it
// without locks.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

// A 32-bit code whose bytes, from the most significant, are the four characters.
constexpr std::uint32_t FourCharCode(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

class PluginDefinition
{
public:
    struct EditorSize
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        friend bool operator==(const EditorSize&, const EditorSize&) = default;
    };

    virtual ~PluginDefinition() = default;

    // --- Names and identifiers --------------------------------------------------------------------
    virtual String GetMakerName() const = 0;
    virtual String GetMakerFullName() const = 0;
    virtual String GetBundleIdentifier() const = 0;
    virtual String GetShortName() const = 0;
    virtual String GetProductName() const = 0;
    virtual String GetFullName() const = 0;
    virtual String GetApplicationName() const = 0;
    virtual String GetDefaultPresetFolder() const = 0;
    // One name a line.
    virtual String GetMakerNameList() const = 0;
    virtual std::uint32_t GetMakerCode() const = 0;
    virtual String GetProductNameList() const = 0;

    // --- Versions ---------------------------------------------------------------------------------
    virtual String GetVersionText() const = 0;
    virtual std::int32_t GetBuildNumber() const = 0;
    virtual std::int32_t GetRevisionNumber() const = 0;
    // The version of state chunks and undo-history files.
    virtual std::uint32_t GetStateVersion() const = 0;

    // --- Settings, paths and timing ---------------------------------------------------------------
    virtual String GetSettingsFolderName() const = 0;
    virtual String GetSettingsKeyPath() const = 0;
    virtual String GetInstallPath() const = 0;
    virtual String GetHelpFileName() const = 0;
    // Holds "%1" for the language code.
    virtual String GetMorePresetsAddress() const = 0;
    // The largest piece of a block handed to the DSP root.
    virtual std::uint32_t GetMaxBlockSize() const = 0;
    // Milliseconds; 0 for no UI timer.
    virtual std::uint32_t GetUITimerPeriod() const = 0;
    // The session identifier is saved and applied only for mode 2; the history file name carries it
    // for modes 1 and 2.
    virtual std::int32_t GetSessionUUIDMode() const = 0;

    // --- Editor -----------------------------------------------------------------------------------
    virtual std::int32_t GetEditorWidth() const = 0;
    virtual std::int32_t GetEditorHeight() const = 0;
    virtual checked_value<std::int32_t> GetEditorMaximumWidth() const = 0;
    virtual checked_value<std::int32_t> GetEditorMaximumHeight() const = 0;
    virtual checked_value<std::int32_t> GetEditorMinimumWidth() const = 0;
    virtual checked_value<std::int32_t> GetEditorMinimumHeight() const = 0;

    // --- Usage analytics --------------------------------------------------------------------------
    virtual bool GetAnalyticsFlag() const = 0;
    virtual String GetAnalyticsTrackingId() const = 0;
    virtual checked_value<String> GetAnalyticsSettingsKey() const = 0;

    // --- Product data -----------------------------------------------------------------------------
    virtual std::uint32_t GetProductDataCount() const = 0;
    virtual std::uint32_t GetProductDataValue(std::uint32_t index) const = 0;
    virtual std::uint32_t GetProductDataSecondValue(std::uint32_t index) const = 0;
    virtual void GetProductDataEntry(std::uint32_t index, String& text, std::vector<std::uint8_t>& bytes) const = 0;
    virtual std::uint32_t GetProductDataTotal() const = 0;
    virtual String GetProductDataText() const = 0;

    // --- ReWire device description ----------------------------------------------------------------
    virtual String GetReWireSignature() const = 0;
    virtual String GetReWireDeviceName() const = 0;
    virtual std::uint32_t GetReWireChannelCount() const = 0;
    virtual String GetReWireChannelName(std::uint32_t index) const = 0;
    virtual std::uint32_t GetReWireChannelBit(std::uint32_t index) const = 0;
    virtual std::uint32_t GetReWirePairBit(std::uint32_t index) const = 0;
    virtual std::uint32_t GetReWireInfoValue() const = 0;

    // --- Values only the wrapper interprets -------------------------------------------------------
    // Named by the offset of their field in the description record; an offset that holds no such
    // value answers false, 0 or a null text.
    virtual bool GetWrapperFlag(std::uint32_t recordOffset) const = 0;
    virtual std::int32_t GetWrapperInteger(std::uint32_t recordOffset) const = 0;
    virtual String GetWrapperText(std::uint32_t recordOffset) const = 0;

    // The size the editor may take for a proposed one: each side clamped to the minimum, then to the
    // maximum, where the definition gives them, compared in single precision and truncated back.
    EditorSize ConstrainEditorSize(EditorSize proposed) const;
};
