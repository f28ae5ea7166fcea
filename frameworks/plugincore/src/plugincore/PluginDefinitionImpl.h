#pragma once

// The de-crackle product's definition. Its constructor opens the module's embedded resource archive.

#include "plugincore/PluginDefinition.h"

#include "qvbase/util/Translator.h"

#include <memory>

namespace WXVavadariri {

class PluginDefinitionImpl : public PluginDefinition
{
public:
    static constexpr const char* kMakerName = "Vendaro";
    static constexpr const char* kMakerFullName = "Vendaro, Inc.";
    static constexpr const char* kBundleIdentifier = "com.vendaro.audioplugins";
    static constexpr const char* kShortName = "WX6Dcrackle";
    static constexpr const char* kProductName = "DA 6 Zo-viroduz";
    static constexpr const char* kApplicationName = "DI 6 Dazad Ureriz";
    static constexpr const char* kDefaultPresetFolder = "%USERDOCS%/Vendaro/DI 6 Dazad Ureriz/Presets/De-crackle";
    static constexpr const char* kMakerNameList = "Vendaro, Inc.\nVendaro Inc\nVendaro\nVnda\nQv";
    static constexpr std::uint32_t kMakerCode = FourCharCode("Vnda");
    static constexpr const char* kProductNameList = "DA 6 Zo-viroduz\nWX6Decrackle\nWX6Dcrk\nDc";
    static constexpr const char* kUpperCaseCode = "WX6DECRACK";
    static constexpr const char* kVersionText = "6.10";
    static constexpr std::int32_t kBuildNumber = 6100;
    static constexpr std::int32_t kRevisionNumber = 2340;
    static constexpr std::uint32_t kStateVersion = 3;
    static constexpr const char* kHelpFileName = "HTML Help/Default.htm";
    static constexpr const char* kMorePresetsAddress = "https://www.vendaro.com/presets/wx6dcrackle?lang=%1";
    static constexpr std::uint32_t kMaxBlockSize = 8192;
    static constexpr std::uint32_t kUITimerPeriod = 100;
    static constexpr std::int32_t kSessionUUIDMode = 0;
    static constexpr std::int32_t kEditorWidth = 445;
    static constexpr std::int32_t kEditorHeight = 240;
    static constexpr bool kAnalyticsFlag = true;
    // No built-in property: the analytics store's own setting names it.
    static constexpr const char* kAnalyticsTrackingId = "";
    static constexpr const char* kAnalyticsSettingsKey = "SOFTWARE\\Vendaro\\WX6\\Analytics";
    static constexpr std::uint32_t kReWireInfoValue = 2;

    PluginDefinitionImpl();

    const std::shared_ptr<Language::Translator>& GetTranslator() const { return m_translator; }

    String GetMakerName() const override { return kMakerName; }
    String GetMakerFullName() const override { return kMakerFullName; }
    String GetBundleIdentifier() const override { return kBundleIdentifier; }
    String GetShortName() const override { return kShortName; }
    String GetProductName() const override { return kProductName; }
    String GetFullName() const override { return kProductName; }
    String GetApplicationName() const override { return kApplicationName; }
    String GetDefaultPresetFolder() const override { return kDefaultPresetFolder; }
    String GetMakerNameList() const override { return kMakerNameList; }
    std::uint32_t GetMakerCode() const override { return kMakerCode; }
    String GetProductNameList() const override { return kProductNameList; }

    String GetVersionText() const override { return kVersionText; }
    std::int32_t GetBuildNumber() const override { return kBuildNumber; }
    std::int32_t GetRevisionNumber() const override { return kRevisionNumber; }
    std::uint32_t GetStateVersion() const override { return kStateVersion; }

    String GetSettingsFolderName() const override { return kShortName; }
    String GetSettingsKeyPath() const override { return String(); }
    String GetInstallPath() const override { return String(); }
    String GetHelpFileName() const override { return kHelpFileName; }
    String GetMorePresetsAddress() const override { return kMorePresetsAddress; }
    std::uint32_t GetMaxBlockSize() const override { return kMaxBlockSize; }
    std::uint32_t GetUITimerPeriod() const override { return kUITimerPeriod; }
    std::int32_t GetSessionUUIDMode() const override { return kSessionUUIDMode; }

    std::int32_t GetEditorWidth() const override { return kEditorWidth; }
    std::int32_t GetEditorHeight() const override { return kEditorHeight; }
    checked_value<std::int32_t> GetEditorMaximumWidth() const override { return GetEditorWidth(); }
    checked_value<std::int32_t> GetEditorMaximumHeight() const override { return GetEditorHeight(); }
    checked_value<std::int32_t> GetEditorMinimumWidth() const override { return GetEditorWidth(); }
    checked_value<std::int32_t> GetEditorMinimumHeight() const override { return GetEditorHeight(); }

    bool GetAnalyticsFlag() const override { return kAnalyticsFlag; }
    String GetAnalyticsTrackingId() const override { return kAnalyticsTrackingId; }
    checked_value<String> GetAnalyticsSettingsKey() const override { return String(kAnalyticsSettingsKey); }

    std::uint32_t GetProductDataCount() const override { return 0; }
    std::uint32_t GetProductDataValue(std::uint32_t) const override { return 0; }
    std::uint32_t GetProductDataSecondValue(std::uint32_t) const override { return 0; }
    void GetProductDataEntry(std::uint32_t, String&, std::vector<std::uint8_t>&) const override {}
    std::uint32_t GetProductDataTotal() const override { return 0; }
    String GetProductDataText() const override { return ""; }

    String GetReWireSignature() const override { return ""; }
    String GetReWireDeviceName() const override { return ""; }
    std::uint32_t GetReWireChannelCount() const override { return 0; }
    String GetReWireChannelName(std::uint32_t) const override { return ""; }
    std::uint32_t GetReWireChannelBit(std::uint32_t) const override { return 0; }
    std::uint32_t GetReWirePairBit(std::uint32_t) const override { return 0; }
    std::uint32_t GetReWireInfoValue() const override { return kReWireInfoValue; }

    bool GetWrapperFlag(std::uint32_t recordOffset) const override;
    std::int32_t GetWrapperInteger(std::uint32_t recordOffset) const override;
    String GetWrapperText(std::uint32_t recordOffset) const override;

private:
    std::shared_ptr<Language::Translator> m_translator;
    bool m_productFlag = false;
};

} // namespace WXVavadariri
