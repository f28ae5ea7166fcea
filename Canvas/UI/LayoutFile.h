#pragma once

// UI::LayoutFile: reads and writes layout files, the XML documents that place, size, hide, create and
// configure the windows of a tree (the top-level windows of a frame, or the children of one window).
// Free functions without state: each load or save builds and drops its own document. Diagnostics are
// formatted and sent nowhere; callers learn of a failure only from the result. UI thread.
//
// A layout is addressed by a relative path "<layout folder>/<key>.layout", the exact name of its archive
// entry; on disk it lies under a folder (a directory path ending in a separator). A key holding a ".."
// component, or an absolute key, is refused wherever a key becomes a path, so that loading and saving
// never leave the layout folder.

#include "ui/properties/PropertyTypeRegistry.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace UI {

class Frame;
class Window;

namespace LayoutFile {

inline constexpr const char* kRootTagFormat = "%1-%2";
inline constexpr const char* kRootTagPrefix = "QvCanvasLayout";
inline constexpr int kFormatVersion = 1;
inline constexpr const char* kFileExtension = ".layout";
inline constexpr const char* kRelativePathFormat = "%3/%4";

// Diagnostics.
inline constexpr const char* kFileMissingText = "File %1 does not exist";
inline constexpr const char* kMediaLayoutMissingText = "Can't load media layout [%1]. This is case-sensitive.";
inline constexpr const char* kInvalidDocumentText = "Invalid document type: %1";
inline constexpr const char* kUnknownElementText = "Unknown element \"%1\"";
inline constexpr const char* kChildNotFoundText = "Child %1 not found";
inline constexpr const char* kCannotCreateChildText = "Could not create child %1 of type %2";
inline constexpr const char* kUnhandledPropertyTypeText = "Unhandled property type \"%1\"";
inline constexpr const char* kTypeNotRegisteredText =
    "Child %1 did not have its type registered with the WindowFactory";
inline constexpr const char* kCannotSaveText = "Can't save XML file %1";

// Which of the window's own attributes and properties Save puts on the root element.
struct RootFlags
{
    bool x = false;
    bool y = false;
    bool width = false;
    bool height = false;
    bool properties = false;

    static RootFlags All(bool value) { return {value, value, value, value, value}; }
};

// "QvCanvasLayout-1".
String GetRootTagName();

// False for an empty text, a text with a ".." component (either separator counts) and an absolute text
// (a leading separator or a drive letter). Keys and relative paths must pass it.
bool IsSafeRelativePath(const String& text);
// "<layout folder>/<key>.layout"; nothing for a key IsSafeRelativePath refuses.
checked_value<String> GetRelativePath(const String& layoutFolder, const String& key);

// The window's and the frame's load and save by key: the canvas's layout folder and the key give the
// relative path. Loading tries the enabled override folder first, then the embedded resources; saving
// needs an enabled, non-empty override folder. An empty or refused key gives false.
bool LoadByKey(const String& key, Frame* frame, Window* window);
bool SaveByKey(const String& key, Frame* frame, Window* window, RootFlags flags);

// Loads the file into the tree (window null: the frame's top-level windows): from folder + relative path
// on disk when the folder is not empty, else (or when that fails) through the embedded resources. On
// success a given window gets one OnPropertiesChanged.
bool Load(const FilePath& folder, const String& relativePath, Frame* frame, Window* window);
// Load without the final OnPropertiesChanged; for files named by a Layout attribute.
bool LoadMediaLayout(const FilePath& folder, const String& relativePath, Frame* frame, Window* window);
// Writes the tree to folder + relative path, replacing any file there. The file is written beside it and
// renamed into place, so a failed save leaves the old file whole; folders are never created, and a save
// whose folder resolves outside the given folder (through a link) is refused.
bool Save(const FilePath& folder, const String& relativePath, Frame* frame, Window* window, RootFlags flags);

// --- The named steps -------------------------------------------------------------------------------
bool LoadFromDisk(const FilePath& path, Frame* frame, Window* window);
bool ParseFromArchive(tinyxml2::XMLDocument& document, const String& relativePath);
bool ApplyDocument(const FilePath& folder, const tinyxml2::XMLDocument& document, Frame* frame, Window* window);
void ApplyChildren(const FilePath& folder, Frame* frame, Window* parent, const tinyxml2::XMLElement& element);
Window* ApplyChild(const FilePath& folder, Frame* frame, Window* parent, const tinyxml2::XMLElement& element);
PendingNotification ApplyProperty(Frame* frame, Window* window, const tinyxml2::XMLElement& element);
void ApplyMetrics(Window& window, const tinyxml2::XMLElement& element);
bool ApplyNestedLayout(const FilePath& folder, Window* window, const tinyxml2::XMLElement& element);
void ReadGeometry(Window& window, const tinyxml2::XMLElement& element);
void WriteTree(const FilePath& folder, Window& window, tinyxml2::XMLElement& parent, bool topLevel);
tinyxml2::XMLElement* WriteWindow(Window& window, tinyxml2::XMLElement& parent);
void WriteGeometry(const Window& window, tinyxml2::XMLElement& element, bool x, bool y, bool width, bool height);
void WriteProperties(const Window& window, tinyxml2::XMLElement& element);

// The saved text of a document: one node per line, four blanks per depth, CR LF after every line,
// attributes in the order they were added with XML escapes, " />" closing an element without content.
std::string Print(const tinyxml2::XMLDocument& document);

} // namespace LayoutFile

} // namespace UI
