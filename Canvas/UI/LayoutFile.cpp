#include "Canvas/UI/LayoutFile.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "Canvas/UI/WindowFactory.h"

#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/File.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UI::LayoutFile {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

constexpr const char* kDeclaration = "xml version=\"1.0\" standalone=\"yes\" ";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kIndent = "    ";
constexpr const char* kChildTag = "Child";
constexpr const char* kNewChildTag = "NewChild";
constexpr const char* kPropertyTag = "Property";
constexpr const char* kMetricFormat = "Metric%1";
constexpr const char* kHiddenValue = "true";

// Diagnostics reach no log and no user: the caller sees only the result.
void Report(const String&)
{
}

// The files being loaded, so that a file naming itself (directly or through others) in a Layout
// attribute is not loaded again inside itself.
std::vector<String>& FilesInProgress()
{
    thread_local std::vector<String> files;
    return files;
}

// An attribute's text; an absent attribute reads as the empty text.
String Attribute(const XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return String(value ? value : "");
}

bool HasAttribute(const XMLElement& element, const char* name)
{
    return !Attribute(element, name).IsEmpty();
}

bool HasGeometry(const XMLElement& element)
{
    return HasAttribute(element, "X") || HasAttribute(element, "Width");
}

const char* Text(const String& text)
{
    return text.IsEmpty() ? "" : text.CStr();
}

bool IsNamed(const XMLElement& element, const char* name)
{
    return std::string_view(element.Name()) == name;
}

bool IsWindowElement(const XMLElement& element)
{
    return IsNamed(element, kChildTag) || IsNamed(element, kNewChildTag);
}

// A Bool property of the window; missing or of another type counts as false.
bool BoolProperty(const Window& window, const char* name)
{
    return window.GetPropertyValue<bool>(name).ValueOr(false);
}

// The buffer holds the text and one NUL after it.
bool ParseBuffer(XMLDocument& document, std::vector<char>& buffer)
{
    buffer.back() = '\0';
    return document.Parse(buffer.data(), buffer.size() - 1) == tinyxml2::XML_SUCCESS;
}

bool LoadFile(const FilePath& folder, const String& relativePath, Frame* frame, Window* window)
{
    if (!frame || !IsSafeRelativePath(relativePath))
        return false;
    std::vector<String>& inProgress = FilesInProgress();
    if (std::find(inProgress.begin(), inProgress.end(), relativePath) != inProgress.end())
        return false;
    inProgress.push_back(relativePath);
    struct Pop
    {
        std::vector<String>& files;
        ~Pop() { files.pop_back(); }
    } pop{inProgress};

    if (!folder.IsEmpty() && LoadFromDisk(FilePath(folder.ToNative() + relativePath), frame, window))
        return true;
    XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (!ParseFromArchive(document, relativePath)) {
        Report(String(kMediaLayoutMissingText).Arg(relativePath));
        return false;
    }
    return ApplyDocument(folder, document, frame, window);
}

// --- Printing ----------------------------------------------------------------------------------------

void AppendEscaped(std::string& out, const char* text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        switch (byte) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (byte < 0x20) {
                out += "&#x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
                out += ';';
            } else {
                out += *c;
            }
        }
    }
}

void PrintNode(const XMLNode& node, int depth, std::string& out)
{
    for (int i = 0; i < depth; ++i)
        out += kIndent;
    if (const tinyxml2::XMLDeclaration* declaration = node.ToDeclaration()) {
        out.append("<?").append(declaration->Value()).append("?>").append(kLineEnd);
        return;
    }
    if (const tinyxml2::XMLComment* comment = node.ToComment()) {
        out.append("<!--").append(comment->Value()).append("-->").append(kLineEnd);
        return;
    }
    if (const tinyxml2::XMLText* text = node.ToText()) {
        AppendEscaped(out, text->Value());
        out += kLineEnd;
        return;
    }
    const XMLElement* element = node.ToElement();
    if (!element)
        return;
    out.append("<").append(element->Name());
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        out.append(" ").append(attribute->Name()).append("=\"");
        AppendEscaped(out, attribute->Value());
        out += '"';
    }
    const XMLNode* first = element->FirstChild();
    if (!first) {
        out.append(" />").append(kLineEnd);
        return;
    }
    if (first == element->LastChild() && first->ToText()) {
        out += '>';
        AppendEscaped(out, first->Value());
        out.append("</").append(element->Name()).append(">").append(kLineEnd);
        return;
    }
    out.append(">").append(kLineEnd);
    for (const XMLNode* child = first; child; child = child->NextSibling())
        PrintNode(*child, depth + 1, out);
    for (int i = 0; i < depth; ++i)
        out += kIndent;
    out.append("</").append(element->Name()).append(">").append(kLineEnd);
}

// --- Replacing a file ----------------------------------------------------------------------------------

// Closes a descriptor it holds.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    bool Close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The real path of an existing folder; nothing when it is missing or not a folder.
std::optional<std::string> RealFolder(const String& path)
{
    char* resolved = ::realpath(Text(path), nullptr);
    if (!resolved)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    struct stat status
    {
    };
    if (::stat(result.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return result;
}

bool IsInside(const std::string& folder, const std::string& base)
{
    if (folder == base || base == "/")
        return true;
    return folder.size() > base.size() && folder.compare(0, base.size(), base) == 0 && folder[base.size()] == '/';
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes bytes into a new file beside target and renames it over target: a failure leaves any earlier
// file whole and removes the new one. The target's folder must exist and, links resolved, lie inside
// base; a link at the target itself is replaced, never written through.
bool ReplaceFile(const FilePath& base, const FilePath& target, const std::string& bytes)
{
    const std::optional<std::string> baseFolder = RealFolder(base.ToNativeString());
    const std::optional<std::string> folder = RealFolder(target.GetParentDirectory().ToNativeString());
    const std::string name = target.GetFileName().Bytes();
    if (!baseFolder || !folder || !IsInside(*folder, *baseFolder) || name.empty())
        return false;
    Descriptor directory(::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.IsValid())
        return false;

    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        fd = ::openat(directory.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    Descriptor file(fd);
    if (!file.IsValid())
        return false;
    const bool written = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    const bool closed = file.Close();
    if (written && closed && ::renameat(directory.Get(), temporary.c_str(), directory.Get(), name.c_str()) == 0)
        return true;
    ::unlinkat(directory.Get(), temporary.c_str(), 0);
    return false;
}

} // namespace

String GetRootTagName()
{
    return String(kRootTagFormat).Arg(kRootTagPrefix).Arg(kFormatVersion);
}

bool IsSafeRelativePath(const String& text)
{
    const std::string_view path = text.View();
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

checked_value<String> GetRelativePath(const String& layoutFolder, const String& key)
{
    if (!IsSafeRelativePath(key))
        return {};
    return String(kRelativePathFormat).Arg(layoutFolder).Arg(key + kFileExtension);
}

bool LoadByKey(const String& key, Frame* frame, Window* window)
{
    if (!frame)
        return false;
    const checked_value<String> path = GetRelativePath(frame->GetCanvas()->GetLayoutFolder(), key);
    if (!path)
        return false;
    const Util::EmbeddedResources::OverrideSettings override = Util::EmbeddedResources::Instance().GetOverrideFolder();
    if (override.enabled && !override.folder.IsEmpty() && Load(override.folder, *path, frame, window))
        return true;
    return Load(FilePath(), *path, frame, window);
}

bool SaveByKey(const String& key, Frame* frame, Window* window, RootFlags flags)
{
    if (!frame)
        return false;
    const checked_value<String> path = GetRelativePath(frame->GetCanvas()->GetLayoutFolder(), key);
    const Util::EmbeddedResources::OverrideSettings override = Util::EmbeddedResources::Instance().GetOverrideFolder();
    if (!path || !override.enabled || override.folder.IsEmpty())
        return false;
    return Save(override.folder, *path, frame, window, flags);
}

bool Load(const FilePath& folder, const String& relativePath, Frame* frame, Window* window)
{
    if (!LoadFile(folder, relativePath, frame, window))
        return false;
    if (window)
        window->OnPropertiesChanged();
    return true;
}

bool LoadMediaLayout(const FilePath& folder, const String& relativePath, Frame* frame, Window* window)
{
    return LoadFile(folder, relativePath, frame, window);
}

bool LoadFromDisk(const FilePath& path, Frame* frame, Window* window)
{
    Util::File file(path);
    if (!file.Exists()) {
        Report(String(kFileMissingText).Arg(path.ToNativeString()));
        return false;
    }
    if (!file.Open(Util::File::OpenFlags::Read))
        return false;
    const std::int64_t size = file.GetSize().ValueOr(0);
    if (size <= 0 || size >= INT32_MAX)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    if (!file.ReadBuffer(buffer.data(), static_cast<std::uint32_t>(size)))
        return false;
    XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (!ParseBuffer(document, buffer))
        return false;
    return ApplyDocument(FilePath(), document, frame, window);
}

bool ParseFromArchive(XMLDocument& document, const String& relativePath)
{
    const Util::EmbeddedResources::FoundFile entry = Util::EmbeddedResources::Instance().FindFile(relativePath);
    if (!entry.found || !entry.data || entry.size == 0)
        return false;
    std::vector<char> buffer(entry.size + 1);
    std::copy(entry.data, entry.data + entry.size, buffer.begin());
    return ParseBuffer(document, buffer);
}

bool ApplyDocument(const FilePath& folder, const XMLDocument& document, Frame* frame, Window* window)
{
    const XMLElement* root = document.FirstChildElement();
    if (!root)
        return false;
    if (GetRootTagName() != String(root->Name())) {
        Report(String(kInvalidDocumentText).Arg(root->Name()));
        return false;
    }
    if (window) {
        ApplyMetrics(*window, *root);
        if (HasGeometry(*root))
            ReadGeometry(*window, *root);
    }
    ApplyNestedLayout(folder, window, *root);
    for (const XMLElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (IsWindowElement(*element))
            ApplyChildren(folder, frame, window, *element);
        else if (IsNamed(*element, kPropertyTag))
            ApplyProperty(frame, window, *element).Fire();
        else
            Report(String(kUnknownElementText).Arg(element->Name()));
    }
    return true;
}

void ApplyChildren(const FilePath& folder, Frame* frame, Window* parent, const XMLElement& element)
{
    Window* window = ApplyChild(folder, frame, parent, element);
    if (!window)
        return;
    std::vector<const XMLElement*> properties;
    for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsWindowElement(*child))
            ApplyChildren(folder, frame, window, *child);
        else if (IsNamed(*child, kPropertyTag))
            properties.push_back(child);
    }
    // Every value is set before the first listener hears of any; they hear in registration order.
    std::vector<PendingNotification> pending;
    pending.reserve(properties.size());
    for (const XMLElement* property : properties)
        pending.push_back(ApplyProperty(frame, window, *property));
    std::vector<std::size_t> order(pending.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&pending](std::size_t a, std::size_t b) {
        return pending[a].GetRegistrationNumber() < pending[b].GetRegistrationNumber();
    });
    for (const std::size_t index : order)
        pending[index].Fire();
    window->OnPropertiesChanged();
}

Window* ApplyChild(const FilePath& folder, Frame* frame, Window* parent, const XMLElement& element)
{
    String name = Attribute(element, "Name");
    if (name.IsEmpty()) {
        if (const XMLNode* first = element.FirstChild(); first && first->ToText())
            name = String(first->Value());
    }
    if (name.IsEmpty() || !frame)
        return nullptr;

    Window* window = nullptr;
    if (IsNamed(element, kChildTag)) {
        window = parent ? parent->FindChild(name) : frame->FindTopLevelWindow(name);
        if (!window) {
            Report(String(kChildNotFoundText).Arg(name));
            return nullptr;
        }
    } else {
        const String type = Attribute(element, "Type");
        if (!type.IsEmpty())
            window = frame->GetCanvas()->GetWindowFactory().Create(type, frame, parent, name);
        if (!window) {
            Report(String(kCannotCreateChildText).Arg(name).Arg(type));
            return nullptr;
        }
        window->SetCreatedByFactory(true);
        window->SetLayoutRole(LayoutRole::Placed);
    }

    const String hidden = Attribute(element, "Hidden");
    const bool hide = hidden == kHiddenValue;
    if (hide) {
        window->Hide();
        window->SetLayoutHidden(true);
    } else if (hidden.IsEmpty() && window->IsLayoutHidden()) {
        window->Show();
        window->SetLayoutHidden(false);
    }
    if (HasGeometry(element)) {
        ReadGeometry(*window, element);
        if (hide)
            window->Hide();
        ApplyNestedLayout(folder, window, element);
        ApplyMetrics(*window, element);
    }
    return window;
}

PendingNotification ApplyProperty(Frame*, Window* window, const XMLElement& element)
{
    const String type = Attribute(element, "Type");
    const String name = Attribute(element, "Name");
    if (!window || type.IsEmpty() || name.IsEmpty())
        return {};
    PropertyTypeRegistry& registry = window->GetCanvas()->GetPropertyTypeRegistry();
    if (!registry.HasType(type))
        Report(String(kUnhandledPropertyTypeText).Arg(type));
    return registry.DeserializeProperty(*window, name, type, Attribute(element, "Value"));
}

void ApplyMetrics(Window& window, const XMLElement& element)
{
    for (std::uint32_t number = 0;; ++number) {
        const String text = Attribute(element, Text(String(kMetricFormat).Arg(number)));
        const checked_value<int> value = text.IsEmpty() ? checked_value<int>() : text.ToInt(10);
        if (!value)
            return;
        window.SetMetric(number, ClampOutsideCoordinate(*value), true);
    }
}

bool ApplyNestedLayout(const FilePath& folder, Window* window, const XMLElement& element)
{
    const String key = Attribute(element, "Layout");
    if (!window || key.IsEmpty())
        return false;
    const checked_value<String> path = GetRelativePath(window->GetCanvas()->GetLayoutFolder(), key);
    if (!path)
        return false;
    LoadMediaLayout(folder, *path, window->GetFrame(), window);
    window->SetLayoutKey(key);
    window->SetLayoutRole(LayoutRole::OwnFile);
    return true;
}

void ReadGeometry(Window& window, const XMLElement& element)
{
    const Rect& rect = window.GetRect();
    // Numbers beyond the outside range are limited to it, sizes to 0 and above, before any sum is made.
    const auto read = [&element](const char* name, std::int32_t fallback) {
        const String text = Attribute(element, name);
        return ClampOutsideCoordinate(text.IsEmpty() ? fallback : text.ToInt(10).ValueOr(0));
    };
    window.SetRect(read("X", rect.left), read("Y", rect.top), std::max(0, read("Width", rect.Width())),
                   std::max(0, read("Height", rect.Height())));
    window.SetLayoutRect(window.GetRect());
}

bool Save(const FilePath& folder, const String& relativePath, Frame* frame, Window* window, RootFlags flags)
{
    if (!frame || folder.IsEmpty() || !IsSafeRelativePath(relativePath))
        return false;
    XMLDocument document;
    document.InsertEndChild(document.NewDeclaration(kDeclaration));
    XMLElement* root = document.NewElement(Text(GetRootTagName()));
    document.InsertEndChild(root);
    if (window && window->GetLayoutRole() != LayoutRole::OwnFile) {
        WriteGeometry(*window, *root, flags.x, flags.y, flags.width, flags.height);
        if (flags.properties)
            WriteProperties(*window, *root);
    }
    const std::vector<Window*> windows = window ? window->GetChildren() : frame->GetTopLevelWindows();
    for (Window* entry : windows) {
        if (entry && !Dialog::IsDialog(entry))
            WriteTree(folder, *entry, *root, true);
    }
    const FilePath path(folder.ToNative() + relativePath);
    if (ReplaceFile(folder, path, Print(document)))
        return true;
    Report(String(kCannotSaveText).Arg(path.ToNativeString()));
    return false;
}

void WriteTree(const FilePath& folder, Window& window, XMLElement& parent, bool topLevel)
{
    const LayoutRole role = window.GetLayoutRole();
    const bool placed = role == LayoutRole::Placed || role == LayoutRole::PlacedRoot || role == LayoutRole::OwnFile;
    XMLElement* element = nullptr;
    if (topLevel || placed || window.IsCreatedByFactory()) {
        element = WriteWindow(window, parent);
        if (!element)
            return;
    } else {
        element = parent.InsertNewChildElement(kChildTag);
        element->SetAttribute("Name", Text(window.GetName()));
    }

    // A key that would leave the layout folder counts as none.
    const String& key = window.GetLayoutKey();
    const checked_value<String> ownFile =
        key.IsEmpty() ? checked_value<String>() : GetRelativePath(window.GetCanvas()->GetLayoutFolder(), key);
    if (ownFile) {
        Save(folder, *ownFile, window.GetFrame(), &window, RootFlags());
        element->SetAttribute("Layout", Text(key));
    } else if (role != LayoutRole::OwnFile && role != LayoutRole::Unplaced) {
        for (Window* child : window.GetChildren()) {
            if (child && !Dialog::IsDialog(child))
                WriteTree(folder, *child, *element, false);
        }
    }

    // A container with nothing to say is not written.
    if (!element->Attribute("X") && !element->Attribute("Width") && IsNamed(*element, kChildTag) &&
        !element->FirstChildElement())
        parent.DeleteChild(element);
}

XMLElement* WriteWindow(Window& window, XMLElement& parent)
{
    const bool created = window.IsCreatedByFactory();
    XMLElement* element = parent.InsertNewChildElement(created ? kNewChildTag : kChildTag);
    element->SetAttribute("Name", Text(window.GetName()));
    if (created) {
        const std::optional<String> type = window.GetCanvas()->GetWindowFactory().GetTypeName(&window);
        if (!type) {
            Report(String(kTypeNotRegisteredText).Arg(window.GetName()));
            parent.DeleteChild(element);
            return nullptr;
        }
        element->SetAttribute("Type", Text(*type));
    }
    if (window.GetLayoutRole() != LayoutRole::Unplaced)
        WriteGeometry(window, *element, BoolProperty(window, "SaveXPosition"), BoolProperty(window, "SaveYPosition"),
                      BoolProperty(window, "SaveWidth"), BoolProperty(window, "SaveHeight"));
    if (window.IsLayoutHidden())
        element->SetAttribute("Hidden", kHiddenValue);
    if (BoolProperty(window, "SaveProperties"))
        WriteProperties(window, *element);
    return element;
}

void WriteGeometry(const Window& window, XMLElement& element, bool x, bool y, bool width, bool height)
{
    const Rect& rect = window.GetRect();
    const std::pair<bool, std::pair<const char*, std::int32_t>> values[] = {
        {x, {"X", rect.left}},
        {y, {"Y", rect.top}},
        {width, {"Width", rect.Width()}},
        {height, {"Height", rect.Height()}},
    };
    for (const auto& [wanted, value] : values) {
        if (wanted)
            element.SetAttribute(value.first, Text(String::Number(value.second)));
    }
}

void WriteProperties(const Window& window, XMLElement& element)
{
    std::vector<SerializedProperty> properties =
        window.GetCanvas()->GetPropertyTypeRegistry().SerializeProperties(window);
    std::stable_sort(properties.begin(), properties.end(),
                     [](const SerializedProperty& a, const SerializedProperty& b) { return a.name < b.name; });
    for (const SerializedProperty& property : properties) {
        if (property.name.IsEmpty() || property.typeName.IsEmpty())
            continue;
        XMLElement* entry = element.InsertNewChildElement(kPropertyTag);
        entry->SetAttribute("Name", Text(property.name));
        entry->SetAttribute("Type", Text(property.typeName));
        entry->SetAttribute("Value", Text(property.valueText));
    }
}

std::string Print(const XMLDocument& document)
{
    std::string out;
    for (const XMLNode* node = document.FirstChild(); node; node = node->NextSibling())
        PrintNode(*node, 0, out);
    return out;
}

} // namespace UI::LayoutFile
