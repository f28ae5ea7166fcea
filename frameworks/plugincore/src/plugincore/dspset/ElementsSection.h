#pragma once

// The "DSP Elements" section of the plug-in's state, and the elements' preferences in the settings
// store. The section is a dictionary with one member per element of the set, keyed by its name in
// the set; a member holds "Element Name", "Param Version", every state parameter (info kind 0)
// under its own name (a float, a bool, or an enum's index as an unsigned integer) and "Extra Bytes"
// when the element has any. Preferences (info kind 1) are kept under "Params.<element>.<type>.<name>"
// in the settings store instead; parameters of any other kind are kept nowhere.
//
// Writers and compares read the UI side (or the defaults); apply and load set the UI side, from
// where the dispatcher carries the values to the processing side. UI thread, or under the
// plug-in's locks.

#include "plugincore/dspset/ElementParamData.h"

#include "qvbase/util/StateTree.h"
#include "qvbase/util/String.h"

#include <utility>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace DSP {

class DSPSetBase;
class Element;

inline constexpr const char* kElementsSectionKey = "DSP Elements";
inline constexpr const char* kElementNameKey = "Element Name";
inline constexpr const char* kParamVersionKey = "Param Version";
inline constexpr const char* kExtraBytesKey = "Extra Bytes";
inline constexpr const char* kPersistedParamKeyFormat = "%1.%2.%3.%4";
inline constexpr const char* kPersistedParamsPrefix = "Params";
inline constexpr const char* kFloatTypeWord = "Float";
inline constexpr const char* kBoolTypeWord = "Bool";
inline constexpr const char* kEnumTypeWord = "Enum";

// {equal, valid}: valid is false when a record cannot be compared at all.
using ParamStateComparison = std::pair<bool, bool>;

// A tree holding only "DSP Elements", from the current values.
Util::StateTree WriteElementsSection(const DSPSetBase& set);
// The same from the default values and the elements' prepared extra bytes.
Util::StateTree WriteElementsSectionPrepared(const DSPSetBase& set);
// One member of the section.
Util::StateTree WriteElementEntry(Element& element);
Util::StateTree WriteElementEntryPrepared(Element& element);

// One record per dictionary member of "DSP Elements"; none without the section.
std::vector<ElementParamData> ReadElementParamDataList(Util::StateTree tree);
ElementParamData ReadElementParamData(Util::StateTree member);

// Each record to the first element (in name order) of its name; records without a version or an
// element are skipped.
void ApplyElementParamDataList(const DSPSetBase& set, const std::vector<ElementParamData>& list);
// Nothing unless the names match and the record has a version. Sets the state parameters the record
// holds (values of another type than the parameter's change nothing), then the extra bytes, inside
// one update; a record of another version goes through Element::UpgradeParams first.
void ApplyElementParamData(Element& element, const ElementParamData& record);

// Compares every record of the tree that names an element of the set; the first difference stops.
ParamStateComparison CompareElementParamState(const DSPSetBase& set, Util::StateTree tree, float tolerance);
// Floats are equal within tolerance; parameters of another kind than 0 always are.
ParamStateComparison CompareElementParamData(Element& element, const ElementParamData& record, float tolerance);

// Every preference of the element set from the store (its default when the store has none).
void LoadPersistedElementParams(const String& elementName, Element& element, Util::ConfigFile& store);
// Every preference of the element written to the store with its UI-side value.
void SavePersistedElementParams(const String& elementName, Element& element, Util::ConfigFile& store);
// "Params.<element>.<typeWord>.<parameter>" with every '/' and '\' made '-'.
String MakePersistedParamKey(const String& elementName, const String& paramName, const String& typeWord);

} // namespace DSP
