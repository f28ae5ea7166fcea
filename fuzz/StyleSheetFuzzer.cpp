// The style sheet's JSON text, read with the standard property types, then every typed lookup of the
// classes and properties it names.

#include "FuzzSupport.h"

#include "ui/properties/PropertyEnums.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/properties/StyleSheet.h"

#include <json/json.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const UI::PropertyTypeRegistry& Registry()
{
    static const UI::PropertyTypeRegistry* const registry = [] {
        auto* r = new UI::PropertyTypeRegistry;
        r->RegisterStandardTypes();
        r->RegisterEnum<UI::CursorShape>("Cursor", UI::PropertyEnums::Cursor().valueNames);
        return r;
    }();
    return *registry;
}

// The (class, property) names of the text, as far as it is JSON of the sheet's shape.
std::vector<std::pair<std::string, std::string>> Names(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> names;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject())
        return names;
    const Json::Value& classes = root["Classes"];
    if (!classes.isArray())
        return names;
    for (const Json::Value& entry : classes) {
        if (!entry.isObject() || !entry["ClassName"].isString() || !entry["Properties"].isArray())
            continue;
        for (const Json::Value& property : entry["Properties"])
            if (property.isObject() && property["PropertyName"].isString())
                names.emplace_back(entry["ClassName"].asString(), property["PropertyName"].asString());
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Util::StyleSheet sheet;
    sheet.SetDiagnostics([](const String&) {});
    sheet.Load(String::FromStd(text), Registry());
    for (const auto& [className, propertyName] : Names(text)) {
        const String c = String::FromStd(className);
        const String p = String::FromStd(propertyName);
        sheet.Find(c, p);
        sheet.GetUInt(c, p);
        sheet.GetColor(c, p);
        sheet.GetInt(c, p);
        sheet.GetFloat(c, p);
        sheet.GetBool(c, p);
        sheet.GetString(c, p);
        sheet.GetCheckedRect(c, p);
        sheet.GetCursorShape(c, p);
    }
    return 0;
}
