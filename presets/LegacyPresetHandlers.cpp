#include "presets/LegacyPresetHandlers.h"

#include "presets/PresetFile.h"

#include <algorithm>
#include <utility>

namespace Preset {

namespace {

using LegacyRow = LegacyParamMap::LegacyRow;
using TargetRow = LegacyParamMap::TargetRow;

constexpr const char* kChannelOpsElementId = "ChannelOps";
constexpr const char* kDeclickerElementId = "DeclickerCanopy";
constexpr const char* kGainElementId = "WXGain";
constexpr const char* kSpectralDenoiserElement = "DenoiserSpectral";
constexpr const char* kVoiceDenoiserElement = "DenoiserZL";
constexpr const char* kDeconstructElement = "Deconstruct";

constexpr int kVoiceDenoiserFirstSlider = 4;
constexpr int kVoiceDenoiserSliderCount = 6;
constexpr int kGainTypeTarget = 1;
constexpr int kGainTypeLegacy = 1;
constexpr int kDeconstructSmoothingTarget = 4;
constexpr std::uint32_t kDeconstructResetPluginVersion = 5000;

struct ParamPair
{
    const char* legacyParamId;
    const char* targetElement; // null: no target
    const char* targetParam;
};

// Legacy rows keyed by element id and parameter id; the targets are the leading rows that have one.
LegacyParamMap KeyedMap(const char* elementId, std::initializer_list<ParamPair> pairs)
{
    std::vector<LegacyRow> legacy;
    std::vector<TargetRow> targets;
    for (const ParamPair& pair : pairs) {
        legacy.push_back({elementId, pair.legacyParamId});
        if (pair.targetElement)
            targets.push_back({pair.targetElement, pair.targetParam});
    }
    return LegacyParamMap(std::move(legacy), std::move(targets));
}

const LegacyParamMap& ChannelOpsMap()
{
    static const LegacyParamMap map = KeyedMap(
        kChannelOpsElementId, {
                                  {"Chop Delay Left", "ChannelOps_Azimuth", "Chop Azimuth Delay Left"},
                                  {"Chop Delay Right", "ChannelOps_Azimuth", "Chop Azimuth Delay Right"},
                                  {"Chop Gain Left", "ChannelOps_Azimuth", "Chop Azimuth Gain Left"},
                                  {"Chop Gain Right", "ChannelOps_Azimuth", "Chop Azimuth Gain Right"},
                                  {"Chop Mix Ll", "ChannelOps_Mix", "Chop Mix Ll"},
                                  {"Chop Mix Lr", "ChannelOps_Mix", "Chop Mix Lr"},
                                  {"Chop Mix Rl", "ChannelOps_Mix", "Chop Mix Rl"},
                                  {"Chop Mix Rr", "ChannelOps_Mix", "Chop Mix Rr"},
                                  {"Chop Phase Left", "ChannelOps_Phase", "Chop Phase Left"},
                                  {"Chop Phase Right", "ChannelOps_Phase", "Chop Phase Right"},
                                  {"Chop Azimuth Enable", "ChannelOps_Azimuth", "Chop Azimuth Enable"},
                                  {"Chop Autogain Enable", "ChannelOps_Azimuth", "Chop Azimuth Autogain Enable"},
                                  {"Chop Autophase Enable", "ChannelOps_Phase", "Chop Phase Autophase Enable"},
                                  {"Chop Learning Enable", "ChannelOps_Azimuth", "Chop Azimuth Learning Enable"},
                                  {"Chop Phase Learning Enable", "ChannelOps_Phase", "Chop Phase Learning Enable"},
                                  {"Chop Center Suppression", "ChannelOps_Center", "Chop Center Suppression"},
                                  {"Chop Center Algorithm", "ChannelOps_Center", "Chop Center Algorithm"},
                                  {"Chop Center Smoothing", "ChannelOps_Center", "Chop Center Smoothing"},
                                  {"Chop Center Dry Mix", "ChannelOps_Center", "Chop Center Dry Mix"},
                                  {"Chop Mode", nullptr, nullptr},
                              });
    return map;
}

const LegacyParamMap& DeclickerMap()
{
    static const LegacyParamMap map(
        {
            {kDeclickerElementId, "Declicker Rodure Declicker Sensitivity"},
            {kDeclickerElementId, "Declicker Rodure Declicker Widening"},
            {kDeclickerElementId, "Declicker Rodure Declicker Bias"},
            {kDeclickerElementId, "Declicker Rodure Vavadariri Strength"},
            {kDeclickerElementId, "Declicker Rodure Vavadariri Skew"},
            {kDeclickerElementId, "Declicker Rodure Interpolator Quality"},
            {kDeclickerElementId, "Declicker Rodure Interpolator Surround Length"},
            {kDeclickerElementId, "Declicker Rodure Declicker Residual"},
            {kDeclickerElementId, "Declicker Rodure Vavadariri Residual"},
            {kDeclickerElementId, "Declicker Rodure Mode"},
            {kDeclickerElementId, "Declicker Rodure Declicker Algorithm"},
            {kDeclickerElementId, "Declicker Rodure Vavadariri Quality"},
        },
        {
            {"Declick", "Declicker Sensitivity"},
            {"Declick", "Declicker Widening"},
            {"Declick", "Declicker Bias"},
            {"Decrackle", "Vavadariri Strength"},
            {"Decrackle", "Vavadariri Skew"},
            {"Interpolate", "Interpolator Quality"},
            {"Interpolate", "Interpolator Surround Length"},
            {"Declick", "Declicker Residual"},
            {"Decrackle", "Vavadariri Residual"},
            {"Declick", "Declicker Algorithm"},
            {"Decrackle", "Vavadariri Quality"},
        });
    return map;
}

const LegacyParamMap& SpectralDenoiserMap()
{
    static const LegacyParamMap map =
        LegacyParamMap::SameNames(kSpectralDenoiserElement, {"Denoiser Rodure Denoiser Threshold Ton",
                                                             "Denoiser Rodure Denoiser Threshold Noise",
                                                             "Denoiser Rodure Denoiser Threshold Linked",
                                                             "Denoiser Rodure Denoiser Suppression Ton",
                                                             "Denoiser Rodure Denoiser Suppression Noise",
                                                             "Denoiser Rodure Denoiser Suppression Linked",
                                                             "Denoiser Rodure Denoiser Release",
                                                             "Denoiser Rodure Denoiser Mus Noise Suppr",
                                                             "Denoiser Rodure Denoiser Residual Whitening",
                                                             "Denoiser Rodure Denoiser Harm Correction",
                                                             "Denoiser Rodure Denoiser Psycho Suppr",
                                                             "Denoiser Rodure Denoiser Knee Sharpness",
                                                             "Denoiser Rodure Denoiser Wb Gating",
                                                             "Denoiser Rodure Denoiser Exciter Strength",
                                                             "Denoiser Rodure Denoiser Adaptive Learn Time",
                                                             "Denoiser Rodure Denoiser Learning",
                                                             "Denoiser Rodure Denoiser Multires",
                                                             "Denoiser Rodure Denoiser Residual",
                                                             "Denoiser Rodure Denoiser Autotrain",
                                                             "Denoiser Rodure Denoiser Adaptive Learning",
                                                             "Denoiser Rodure Threshold Link",
                                                             "Denoiser Rodure Reduction Link",
                                                             "Denoiser Rodure Denoiser Fft Size",
                                                             "Denoiser Rodure Denoiser Algorithm",
                                                             "Denoiser Rodure Enable Reduction Curve"});
    return map;
}

std::vector<String> VoiceDenoiserNames()
{
    std::vector<String> names = {"Threshold Db", "Enable Learning", "Enable Fine Noise Profile",
                                 "Enable Adaptive Learning"};
    for (int slider = 0; slider < kVoiceDenoiserSliderCount; ++slider)
        names.push_back(String("Threshold Slider %1").Arg(slider));
    names.push_back("Maximum Reduction Depth");
    return names;
}

const LegacyParamMap& VoiceDenoiserMap()
{
    static_assert(kVoiceDenoiserFirstSlider == 4, "the sliders follow the four named parameters");
    static const LegacyParamMap map = LegacyParamMap::SameNames(kVoiceDenoiserElement, VoiceDenoiserNames());
    return map;
}

const LegacyParamMap& GainMap()
{
    static const LegacyParamMap map =
        KeyedMap(kGainElementId, {
                                     {"Gain Db", "WXGain", "Gain Db"},
                                     {"Gain Type", "Fade", "Fade IO"},
                                     {"Fade Type", "Fade", "Fade Type"},
                                     {"Enable Scan", "WXGain", "Enable Scan"},
                                     {"Normalize Target Db", "Normalize", "Normalize Target Db"},
                                 });
    return map;
}

const LegacyParamMap& DeconstructMap()
{
    static const LegacyParamMap map =
        LegacyParamMap::SameNames(kDeconstructElement, {"Gain Db Tonal", "Gain Db Noisy", "Gain Db Transient",
                                                        "Tonal Noisy Balance", "Smoothing", "Enable Transients"});
    return map;
}

} // namespace

LegacyParamMap::LegacyParamMap(std::vector<LegacyRow> legacy, std::vector<TargetRow> targets)
    : m_legacy(std::move(legacy)), m_targets(std::move(targets))
{
}

LegacyParamMap LegacyParamMap::SameNames(const String& element, const std::vector<String>& names)
{
    std::vector<LegacyRow> legacy;
    std::vector<TargetRow> targets;
    for (const String& name : names) {
        legacy.push_back({String(), name});
        targets.push_back({element, name});
    }
    return LegacyParamMap(std::move(legacy), std::move(targets));
}

checked_value<int> LegacyParamMap::FindLegacy(const String& elementId, const String& paramId) const
{
    for (std::size_t i = 0; i < m_legacy.size(); ++i) {
        const LegacyRow& row = m_legacy[i];
        if ((row.elementId.IsNull() || row.elementId == elementId) && row.paramId == paramId)
            return static_cast<int>(i);
    }
    return {};
}

checked_value<int> LegacyParamMap::FindTargetWithLegacyNames(int legacyNumber) const
{
    if (legacyNumber < 0 || static_cast<std::size_t>(legacyNumber) >= m_legacy.size())
        return {};
    const LegacyRow& row = m_legacy[static_cast<std::size_t>(legacyNumber)];
    if (row.elementId.IsEmpty() || row.paramId.IsEmpty())
        return {};
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].element == row.elementId && m_targets[i].param == row.paramId)
            return static_cast<int>(i);
    }
    return {};
}

bool LegacyParamMap::HasTarget(int target) const
{
    return target >= 0 && static_cast<std::size_t>(target) < m_targets.size();
}

std::vector<String> LegacyParamMap::TargetElements() const
{
    std::vector<String> elements;
    for (const TargetRow& row : m_targets) {
        if (std::find(elements.begin(), elements.end(), row.element) == elements.end())
            elements.push_back(row.element);
    }
    return elements;
}

String LegacyParamMap::TargetElement(int target) const
{
    return HasTarget(target) ? m_targets[static_cast<std::size_t>(target)].element : String("");
}

String LegacyParamMap::TargetParam(int target) const
{
    return HasTarget(target) ? m_targets[static_cast<std::size_t>(target)].param : String("");
}

LegacyPresetMappedHandler::LegacyPresetMappedHandler(PresetFileBase& file, AcceptedRoots acceptedRoots,
                                                     const LegacyParamMap& map, Fallback fallback, Tracking tracking,
                                                     ExtraBytes extraBytes)
    : LegacyPresetFileHandlerBase(file),
      m_acceptedRoots(std::move(acceptedRoots)),
      m_map(map),
      m_fallback(fallback),
      m_tracking(tracking),
      m_extraBytes(extraBytes)
{
    if (m_extraBytes == ExtraBytes::TakeOverTargets)
        m_takeOverElements = m_map.TargetElements();
}

bool LegacyPresetMappedHandler::AcceptsFileType(const String& rootName) const
{
    return m_acceptedRoots.count(rootName) != 0;
}

bool LegacyPresetMappedHandler::IsCategoryRequired(const String& /*categoryName*/) const
{
    return false;
}

checked_value<int> LegacyPresetMappedHandler::FindLegacyParam(const String& /*context*/, const String& elementId,
                                                              const String& paramId) const
{
    return m_map.FindLegacy(elementId, paramId);
}

String LegacyPresetMappedHandler::GetTargetElement(int target) const
{
    return m_map.TargetElement(target);
}

String LegacyPresetMappedHandler::GetTargetParam(int target) const
{
    return m_map.TargetParam(target);
}

checked_value<int> LegacyPresetMappedHandler::DirectTarget(int legacyNumber) const
{
    if (!m_map.HasTarget(legacyNumber))
        return {};
    return legacyNumber;
}

checked_value<int> LegacyPresetMappedHandler::MapToTarget(int legacyNumber)
{
    checked_value<int> target = DirectTarget(legacyNumber);
    if (!target && m_fallback == Fallback::SameNames)
        target = m_map.FindTargetWithLegacyNames(legacyNumber);
    if (target && m_tracking == Tracking::TargetElement)
        m_currentElement = m_map.TargetElement(*target);
    return target;
}

checked_value<String> LegacyPresetMappedHandler::GetExtraBytesElement(const String& elementId) const
{
    return m_currentElement ? m_currentElement : checked_value<String>(elementId);
}

bool LegacyPresetMappedHandler::TakeExtraBytes(const String& elementName, const std::vector<std::uint8_t>& bytes)
{
    if (m_extraBytes == ExtraBytes::LeaveToFile)
        return false;
    if (std::find(m_takeOverElements.begin(), m_takeOverElements.end(), elementName) == m_takeOverElements.end())
        return true;
    ExtraBytesEntry* entry = FindExtraBytesEntry(elementName);
    if (!entry)
        return false;
    entry->bytes = bytes;
    return true;
}

LegacyPreset_ChannelOpsHandler::LegacyPreset_ChannelOpsHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetMappedHandler(file, std::move(acceptedRoots), ChannelOpsMap(), Fallback::None,
                                Tracking::TargetElement, ExtraBytes::TakeOverTargets)
{
}

LegacyPreset_DeclickerHandler::LegacyPreset_DeclickerHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetMappedHandler(file, std::move(acceptedRoots), DeclickerMap(), Fallback::SameNames,
                                Tracking::TargetElement, ExtraBytes::TakeOverTargets)
{
}

checked_value<int> LegacyPreset_DeclickerHandler::DirectTarget(int legacyNumber) const
{
    // The old mode switch (9) has no counterpart; the two parameters after it moved up by one.
    constexpr int kModeLegacy = 9;
    constexpr int kLastLegacy = 11;
    if (legacyNumber < 0 || legacyNumber > kLastLegacy || legacyNumber == kModeLegacy)
        return {};
    return legacyNumber < kModeLegacy ? legacyNumber : legacyNumber - 1;
}

LegacyPreset_DenoiserHandler::LegacyPreset_DenoiserHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetMappedHandler(file, std::move(acceptedRoots), SpectralDenoiserMap(), Fallback::None,
                                Tracking::TargetElement, ExtraBytes::TakeOverTargets)
{
}

LegacyPreset_VoiceDenoiserHandler::LegacyPreset_VoiceDenoiserHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetMappedHandler(file, std::move(acceptedRoots), VoiceDenoiserMap(), Fallback::None, Tracking::None,
                                ExtraBytes::LeaveToFile)
{
}

checked_value<String> LegacyPreset_VoiceDenoiserHandler::GetExtraBytesElement(const String& /*elementId*/) const
{
    return {};
}

LegacyPreset_WXGainHandler::LegacyPreset_WXGainHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetMappedHandler(file, std::move(acceptedRoots), GainMap(), Fallback::SameNames, Tracking::TargetElement,
                                ExtraBytes::LeaveToFile)
{
}

checked_value<int> LegacyPreset_WXGainHandler::DirectTarget(int legacyNumber) const
{
    // The scan switch (3) is found through its unchanged names.
    constexpr int kScanLegacy = 3;
    if (legacyNumber == kScanLegacy)
        return {};
    return LegacyPresetMappedHandler::DirectTarget(legacyNumber);
}

bool LegacyPreset_WXGainHandler::IsNumericParam(int legacyNumber) const
{
    return legacyNumber == kGainTypeLegacy;
}

void LegacyPreset_WXGainHandler::SetNumericParam(int target, float /*floatValue*/, bool /*boolValue*/,
                                                 std::uint32_t unsignedValue)
{
    if (target != kGainTypeTarget) {
        SetEnumParam(target, unsignedValue);
        return;
    }
    // The old gain types counted from 1; a 0 has no counterpart and is not set.
    if (unsignedValue == 0)
        return;
    SetEnumParam(target, unsignedValue - 1);
}

LegacyPreset_DeconstructHandler::LegacyPreset_DeconstructHandler(PresetFileBase& file, AcceptedRoots acceptedRoots)
    : LegacyPresetFileHandlerBase(file), m_acceptedRoots(std::move(acceptedRoots))
{
}

bool LegacyPreset_DeconstructHandler::AcceptsFileType(const String& /*rootName*/) const
{
    return false;
}

PresetResult LegacyPreset_DeconstructHandler::FinishRead(std::uint32_t pluginVersion)
{
    // Presets of that version stored a smoothing that today's module reads differently.
    if (pluginVersion == kDeconstructResetPluginVersion)
        SetFloatParam(kDeconstructSmoothingTarget, 0.0f);
    return {};
}

checked_value<int> LegacyPreset_DeconstructHandler::FindLegacyParam(const String& /*context*/, const String& elementId,
                                                                    const String& paramId) const
{
    return DeconstructMap().FindLegacy(elementId, paramId);
}

String LegacyPreset_DeconstructHandler::GetTargetElement(int target) const
{
    return DeconstructMap().TargetElement(target);
}

String LegacyPreset_DeconstructHandler::GetTargetParam(int target) const
{
    return DeconstructMap().TargetParam(target);
}

checked_value<int> LegacyPreset_DeconstructHandler::MapToTarget(int legacyNumber)
{
    if (!DeconstructMap().HasTarget(legacyNumber))
        return {};
    return legacyNumber;
}

} // namespace Preset
