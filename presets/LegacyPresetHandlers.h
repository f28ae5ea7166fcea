#pragma once

// The importers of the older presets of the product family, one per older format, each with its table
// from old (element id, parameter id) pairs to today's element parameters. Chosen by the product's preset
// file object from its preset-file type. UI thread.

#include "presets/LegacyPresetFileHandlerBase.h"

#include <set>
#include <vector>

namespace Preset {

using AcceptedRoots = std::set<String>;

// An importer's two tables: the old parameters by legacy number and today's parameters by target number.
class LegacyParamMap
{
public:
    struct LegacyRow
    {
        String elementId; // null: the element id is not compared
        String paramId;
    };
    struct TargetRow
    {
        String element;
        String param;
    };

    LegacyParamMap(std::vector<LegacyRow> legacy, std::vector<TargetRow> targets);
    // Both tables from one list of names: legacy number = target number, the old parameter id is today's
    // parameter name, every target in one element; the old element id is not compared.
    static LegacyParamMap SameNames(const String& element, const std::vector<String>& names);

    checked_value<int> FindLegacy(const String& elementId, const String& paramId) const;
    // The target whose element and parameter are the legacy row's element id and parameter id.
    checked_value<int> FindTargetWithLegacyNames(int legacyNumber) const;
    bool HasTarget(int target) const;
    // The targets' elements, each once, in table order.
    std::vector<String> TargetElements() const;
    // Empty for a number outside the target table.
    String TargetElement(int target) const;
    String TargetParam(int target) const;

private:
    std::vector<LegacyRow> m_legacy;
    std::vector<TargetRow> m_targets;
};

// The common part of the five importers that accept the older combined modules' roots and keep the
// element of the last mapped parameter.
class LegacyPresetMappedHandler : public LegacyPresetFileHandlerBase
{
public:
    bool AcceptsFileType(const String& rootName) const override;
    bool IsCategoryRequired(const String& categoryName) const override;
    checked_value<int> FindLegacyParam(const String& context, const String& elementId,
                                       const String& paramId) const override;
    String GetTargetElement(int target) const override;
    String GetTargetParam(int target) const override;
    checked_value<int> MapToTarget(int legacyNumber) override;
    checked_value<String> GetExtraBytesElement(const String& elementId) const override;
    // With take-over: stores the bytes of an element of the target table in its held entry and drops
    // every other block. Without: leaves every block to the caller.
    bool TakeExtraBytes(const String& elementName, const std::vector<std::uint8_t>& bytes) override;

    const checked_value<String>& GetCurrentElement() const { return m_currentElement; }

protected:
    enum class Fallback { None, SameNames };
    enum class Tracking { None, TargetElement };
    enum class ExtraBytes { LeaveToFile, TakeOverTargets };

    LegacyPresetMappedHandler(PresetFileBase& file, AcceptedRoots acceptedRoots, const LegacyParamMap& map,
                              Fallback fallback, Tracking tracking, ExtraBytes extraBytes);

    // The target of a legacy number by the importer's own rule; by default the same number when the
    // target table has it.
    virtual checked_value<int> DirectTarget(int legacyNumber) const;

private:
    std::vector<String> m_takeOverElements;
    AcceptedRoots m_acceptedRoots;
    checked_value<String> m_currentElement;
    const LegacyParamMap& m_map;
    Fallback m_fallback;
    Tracking m_tracking;
    ExtraBytes m_extraBytes;
};

class LegacyPreset_ChannelOpsHandler : public LegacyPresetMappedHandler
{
public:
    LegacyPreset_ChannelOpsHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);
};

// Also the product's own importer, for de-crackle presets.
class LegacyPreset_DeclickerHandler : public LegacyPresetMappedHandler
{
public:
    LegacyPreset_DeclickerHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);

protected:
    checked_value<int> DirectTarget(int legacyNumber) const override;
};

class LegacyPreset_DenoiserHandler : public LegacyPresetMappedHandler
{
public:
    LegacyPreset_DenoiserHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);
};

class LegacyPreset_VoiceDenoiserHandler : public LegacyPresetMappedHandler
{
public:
    LegacyPreset_VoiceDenoiserHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);

    checked_value<String> GetExtraBytesElement(const String& elementId) const override;
};

class LegacyPreset_WXGainHandler : public LegacyPresetMappedHandler
{
public:
    LegacyPreset_WXGainHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);

    bool IsNumericParam(int legacyNumber) const override;
    void SetNumericParam(int target, float floatValue, bool boolValue, std::uint32_t unsignedValue) override;

protected:
    checked_value<int> DirectTarget(int legacyNumber) const override;
};

class LegacyPreset_DeconstructHandler : public LegacyPresetFileHandlerBase
{
public:
    LegacyPreset_DeconstructHandler(PresetFileBase& file, AcceptedRoots acceptedRoots);

    bool AcceptsFileType(const String& rootName) const override;
    PresetResult FinishRead(std::uint32_t pluginVersion) override;
    checked_value<int> FindLegacyParam(const String& context, const String& elementId,
                                       const String& paramId) const override;
    String GetTargetElement(int target) const override;
    String GetTargetParam(int target) const override;
    checked_value<int> MapToTarget(int legacyNumber) override;

private:
    AcceptedRoots m_acceptedRoots;
};

} // namespace Preset
