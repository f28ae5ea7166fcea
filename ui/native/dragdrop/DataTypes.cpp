#include "ui/native/dragdrop/DataTypes.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace UI::Native {

namespace {

struct FixedType
{
    String name;
    std::uint32_t format;
};

const std::vector<FixedType>& FormatTable()
{
    static const std::vector<FixedType> table{{String(kStringType), kFormatUnicodeText},
                                              {String(kFilePathsType), kFormatFileList}};
    return table;
}

const String& DataTypePrefix()
{
    static const String prefix(kDataTypePrefix);
    return prefix;
}

class FormatRegistry
{
public:
    std::uint32_t Register(const String& name)
    {
        std::scoped_lock guard(m_lock);
        const auto [entry, added] = m_formats.try_emplace(name.Bytes(), m_next);
        if (added)
            ++m_next;
        return entry->second;
    }

private:
    std::mutex m_lock;
    std::map<std::string, std::uint32_t> m_formats;
    std::uint32_t m_next = kFirstRegisteredFormat;
};

FormatRegistry& Registry()
{
    static FormatRegistry registry;
    return registry;
}

DragDropDiagnostics& Diagnostics()
{
    static DragDropDiagnostics diagnostics;
    return diagnostics;
}

} // namespace

void SetDragDropDiagnostics(DragDropDiagnostics diagnostics)
{
    Diagnostics() = std::move(diagnostics);
}

void ReportDragDropDiagnostic(const String& message)
{
    if (Diagnostics())
        Diagnostics()(message);
}

void InitDataTypeFormatTable()
{
    FormatTable();
}

void InitDataTypePrefix()
{
    DataTypePrefix();
}

std::uint32_t RegisterClipboardFormat(const String& name)
{
    return name.IsEmpty() ? 0 : Registry().Register(name);
}

std::uint32_t ClipboardFormatForType(const String& type)
{
    for (const FixedType& fixed : FormatTable())
        if (fixed.name == type)
            return fixed.format;
    return RegisterClipboardFormat(DataTypePrefix() + type);
}

FormatEtc FormatEtcForType(const String& type)
{
    FormatEtc entry;
    entry.format = ClipboardFormatForType(type);
    return entry;
}

} // namespace UI::Native
