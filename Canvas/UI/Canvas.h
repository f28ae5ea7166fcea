#pragma once

// UI::Canvas: what all frames of one editor share: the property-type registry and the style sheet, the
// window factory and the control kit, the command table, the key-value children, the list of frames,
// the font tables, the palette, the settings store with the resource override path, the string-width
// cache, the UI code token, the tool tip and dynamic help, the tool windows' host windows and the
// run-time design switches. Its name, version number and icon id name the native window classes.
// Made once per plug-in instance with an editor and kept while the instance lives. UI thread.

#include "Canvas/UI/CommandManager.h"
#include "Canvas/UI/WindowFactory.h"
#include "plugincore/controller/KeyValueCoding.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/ControlKit.h"
#include "ui/properties/Palette.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/properties/StyleSheet.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Controller {
class StringParamConfigFile;
}

namespace Util {
class ConfigFile;
}

namespace UI {

class CanvasUICodeToken;
class DesignAid;
class DialogTextCache;
class Font;
class Frame;
class FreeTypeFontFaceCache;
class StringWidthCache;
class ToolTip;
class Window;
struct FontSpec;

namespace Native {
class HostWindow;
}

class Canvas : public Controller::KeyValueCoding, public Trackable
{
public:
    // Asks for a string-width cache: kept in the file "stringCache.dat" of the folder, or only in memory
    // when the folder is null.
    struct StringWidthCacheRequest
    {
        FilePath folder;
    };
    // The tool windows the canvas opens; the issues that build them install their creators. A creator
    // makes the tool's window in the host window's frame.
    using PaletteEditorCreator = std::function<Window*(Frame* frame, Util::ConfigFile* config)>;
    using DesignAidCreator = std::function<std::shared_ptr<DesignAid>(Frame* frame)>;

    static constexpr const char* kConfigKeyPath = "SOFTWARE/Vendaro";
    static constexpr const char* kForceSystemFontRenderer = "ForceSystemFontRenderer";
    static constexpr const char* kResourceOverridePathFormat = "%1.%2";
    static constexpr const char* kResourceOverridePath = "ResourceOverridePath";
    static constexpr const char* kStyleSheetEntry = "UI/StyleSheet.json";
    static constexpr const char* kToolTipHostName = "ToolTip HostWindow";
    static constexpr const char* kPaletteEditorHostName = "PaletteEditor Host Window";
    static constexpr const char* kPaletteEditorTitle = "Palette Editor";
    static constexpr const char* kDesignAidHostName = "Design Aid Host Window";
    static constexpr const char* kSetDynamicHelpLayoutKey = "Set Dynamic Help Layout Key";
    static constexpr std::uint32_t kHoverDelay = 750;
    static constexpr std::uint32_t kQuickReshowSpan = 1000;
    static constexpr std::uint32_t kOwnerCheckInterval = 1000;
    // The tip's top-left lies this far below the mouse.
    static constexpr std::int32_t kToolTipOffsetY = 20;
    static constexpr int kFallbackModeCount = 3;

    Canvas(const String& name = String(), std::int32_t versionNumber = 0, std::int32_t iconId = 0,
           const String& resourceFolder = String(), const String& layoutFolder = String("UI/Layout"),
           std::optional<StringWidthCacheRequest> stringWidthCache = std::nullopt);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() override;

    // --- Accessors ------------------------------------------------------------------------------------
    const String& GetName() const { return m_name; }
    std::int32_t GetVersionNumber() const { return m_versionNumber; }
    std::int32_t GetIconId() const { return m_iconId; }
    // Where layout files live inside the archive and the override folder.
    String GetLayoutFolder() const { return m_layoutFolder; }
    String GetResourceFolder() const { return m_resourceFolder; }
    bool IsDesignAllowed() const { return m_designAllowed; }
    void SetDesignAllowed(bool allowed) { m_designAllowed = allowed; }
    const std::shared_ptr<Util::ConfigFile>& GetConfigFile() const { return m_configFile; }
    // The store the palette editor saves the custom palette in: the product's own store, where the
    // palette is loaded from at start-up, once the product names it; the canvas's store until then.
    void SetPaletteStoreKeyPath(const String& keyPath);
    Util::ConfigFile* GetPaletteStore() const { return m_paletteStore ? m_paletteStore.get() : m_configFile.get(); }
    const std::shared_ptr<const Util::StyleSheet>& GetStyleSheet() const { return m_styleSheet; }
    void SetStyleSheet(std::shared_ptr<const Util::StyleSheet> sheet) { m_styleSheet = std::move(sheet); }
    PropertyTypeRegistry& GetPropertyTypeRegistry() { return m_typeRegistry; }
    WindowFactory& GetWindowFactory() { return m_windowFactory; }
    ControlKit& GetControlKit() { return m_controlKit; }
    Command::CommandManager& GetCommandManager() { return m_commandManager; }
    // The resource override path; the design tools and the console read and set it.
    Controller::StringParamConfigFile* GetStringParam() const { return m_resourceOverridePath.get(); }
    const std::shared_ptr<CanvasUICodeToken>& GetCodeToken() const { return m_codeToken; }
    void SetCodeToken(std::shared_ptr<CanvasUICodeToken> token) { m_codeToken = std::move(token); }
    bool IsRuntimeDesignOn() const { return m_runtimeDesign; }
    void SetRuntimeDesign(bool on) { m_runtimeDesign = on; }
    // Frames give their native window the keyboard focus on a click and keep focus requests for later
    // while it lacks it.
    bool GetHostFocus() const { return m_hostFocus; }
    void SetHostFocus(bool on) { m_hostFocus = on; }
    bool IsStringWidthCacheRequested() const { return m_stringWidthCacheRequested; }
    const std::shared_ptr<StringWidthCache>& GetStringWidthCache() const { return m_stringWidthCache; }
    // While a filter is installed, text is passed through it before measuring or drawing.
    void SetTextFilter(std::function<String(const String&)> filter) { m_textFilter = std::move(filter); }
    bool HasTextFilter() const { return static_cast<bool>(m_textFilter); }
    String FilterText(const String& text) const { return m_textFilter ? m_textFilter(text) : text; }

    // --- Commands -------------------------------------------------------------------------------------
    // Hands the invocation to the command table; answers whether a handler handled it.
    bool HandleCommand(const Command::CommandInvocation& invocation)
    {
        return m_commandManager.HandleCommand(invocation);
    }

    // --- Key-value coding -----------------------------------------------------------------------------
    // A key that is there already keeps its value.
    void SetKeyValueChild(const String& key, std::any value) { m_keyValues.try_emplace(key, std::move(value)); }
    std::any ValueForKey(const String& key) override;
    std::set<String> AllKeys() const override;

    // --- Frames ---------------------------------------------------------------------------------------
    void AddFrame(Frame* frame);
    void RemoveFrame(Frame* frame);
    const std::vector<Frame*>& GetFrames() const { return m_frames; }
    Frame* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(Frame* frame) { m_mainFrame = frame; }
    Frame* GetActiveFrame() const { return m_activeFrame; }
    void SetActiveFrame(Frame* frame) { m_activeFrame = frame; }

    // --- Fonts ----------------------------------------------------------------------------------------
    void SetFont(int fontId, const FontSpec& fontSpec);
    void SetFontObject(int fontId, std::shared_ptr<Font> font);
    // The font of the id (DEFAULTFONT_NORMAL without one); a missing id gives the normal font unless
    // exact is set. None while the table is empty.
    Font* GetFont(std::optional<DefaultFont> fontId, bool exact) const;
    // The font of a language mode (0, 1 or 2), built on first use; other modes get the mode-0 font.
    Font* GetFallbackFont(int mode);
    void SetFallbackFont(int mode, std::shared_ptr<Font> font) { m_fallbackFonts[mode] = std::move(font); }
    FreeTypeFontFaceCache& GetFontFaceCache();

    // --- Palette --------------------------------------------------------------------------------------
    Palette* GetPalette() const { return m_palette.get(); }
    // Takes the new palette; the old one is deleted.
    void SetPalette(std::unique_ptr<Palette> palette) { m_palette = std::move(palette); }
    checked_value<std::uint32_t> GetPaletteColor(const String& name) const;
    checked_value<std::uint8_t> GetPaletteAlpha(const String& name) const;
    checked_value<bool> GetPaletteBool(const String& name) const;
    checked_value<std::int32_t> GetPaletteInt(const String& name) const;
    void GetPaletteColorNames(std::vector<String>& names) const;
    void GetPaletteAlphaNames(std::vector<String>& names) const;
    void GetPaletteBoolNames(std::vector<String>& names) const;
    void GetPaletteIntNames(std::vector<String>& names) const;
    void SetPaletteColor(const String& name, std::uint32_t colour);
    void SetPaletteAlpha(const String& name, std::uint8_t alpha);
    void SetPaletteBool(const String& name, bool value);
    void SetPaletteInt(const String& name, std::int32_t value);

    // --- Shown dialogs --------------------------------------------------------------------------------
    void SetDialogShown(Window* dialog, bool shown);
    // The first shown dialog that is the window or one of its ancestors.
    bool FindShownDialog(const Window* window, Window*& dialog) const;
    const std::vector<Window*>& GetShownDialogs() const { return m_shownDialogs; }
    DialogTextCache& GetDialogTextCache();

    // --- Drawing --------------------------------------------------------------------------------------
    // The windows being drawn, innermost last; a pop of a window that is not on top does nothing.
    void PushDrawnWindow(Window* window) { m_drawnWindows.push_back(window); }
    void PopDrawnWindow(Window* window);
    const std::vector<Window*>& GetDrawnWindows() const { return m_drawnWindows; }

    // The native window that native dialogs are made children of; none when there is none.
    NativeWindow GetDialogParentWindow() const;

    // --- Tool windows ---------------------------------------------------------------------------------
    // The tool-tip host window's frame, the host made on first call; none without platform support.
    Frame* GetToolTipHost();
    Native::HostWindow* GetToolTipHostWindow() const { return m_toolTipHost.get(); }
    void ShowPaletteEditor();
    Native::HostWindow* GetPaletteEditorHostWindow() const { return m_paletteEditorHost.get(); }
    void CreateDesignAid();
    const std::shared_ptr<DesignAid>& GetDesignAid();
    const std::shared_ptr<Native::HostWindow>& GetDesignAidHostWindow() const { return m_designAidHost; }
    // Process-wide: the palette editor and design aid classes install themselves here.
    static void SetPaletteEditorCreator(PaletteEditorCreator creator);
    static void SetDesignAidCreator(DesignAidCreator creator);

    // --- Periodic work --------------------------------------------------------------------------------
    // Frames' timers, then the tool tip, dynamic help and test automation. With none of them due it
    // polls only the frames' design mode and test automation.
    void Tick();
    // Whether Tick has more to do at now than those polls.
    bool HasTickWork(std::uint32_t now) const;
    void RefreshDesignGates();

    // --- Tool tips and dynamic help -------------------------------------------------------------------
    void SetToolTipWindow(ToolTip* tip);
    ToolTip* GetToolTipWindow() const { return m_toolTipWindow; }
    Window* GetToolTipOwner() const { return m_tipOwner; }
    Window* GetSuppressedToolTipWindow() const { return m_suppressedWindow; }
    // Every mouse event a frame routes, before routing it (point relative to the frame).
    void TrackToolTipMouse(Frame* frame, int type, Point point, std::uint32_t flags, std::int32_t extra);
    // Every window a frame loses.
    void OnWindowRemoved(Window* window);
    void HideToolTip();
    void CloseToolTip();
    void ShowToolTip(Window* window);
    void UpdateToolTip();
    void UpdateDynamicHelp();
    Frame* FindFrameUnderMouse() const;
    Window* FindToolTipWindow(Frame* frame, Point point) const;
    // A visible popover dialog above the window (or above one of its ancestors) lies over the point.
    bool IsCoveredAt(const Window* window, Point point) const;
    Window* FindHelpWindowUnderMouse() const;

private:
    void ApplyResourceOverridePath(const String& value);
    void LoadStyleSheet();
    void BuildFallbackFont(int mode);
    // A font of this canvas: measured through its string-width cache unless a text filter is installed.
    std::shared_ptr<Font> MakeFont(const FontSpec& fontSpec) const;
    bool IsDesignerOn(const Frame* frame) const;
    using WindowTest = std::function<bool(const Window*)>;
    // The frame's visible top-level windows from the top down (the focus indicator left out), each
    // searched with FindDeepestAt; the first hit.
    Window* FindTopLevelAt(Frame* frame, Point point, const WindowTest& accepts) const;
    // The deepest window at the point that the test accepts: visible children from the topmost, then
    // the window itself.
    Window* FindDeepestAt(Window* window, Point point, const WindowTest& accepts) const;
    void ClearHoverClock();
    // Calls the palette's operation; nothing without a palette.
    template <typename Operation, typename... Args>
    void WithPalette(Operation operation, Args&&... args) const
    {
        if (m_palette)
            (m_palette.get()->*operation)(std::forward<Args>(args)...);
    }

    String m_name;
    std::int32_t m_versionNumber;
    std::int32_t m_iconId;
    String m_resourceFolder;
    String m_layoutFolder;
    bool m_designAllowed = true;
    PropertyTypeRegistry m_typeRegistry;
    WindowFactory m_windowFactory;
    ControlKit m_controlKit;
    Command::CommandManager m_commandManager;
    std::map<String, std::any> m_keyValues;
    std::vector<Frame*> m_frames;
    Frame* m_activeFrame = nullptr;
    Frame* m_mainFrame = nullptr;
    std::vector<Window*> m_drawnWindows;
    std::unique_ptr<FreeTypeFontFaceCache> m_fontFaceCache;
    std::map<int, std::shared_ptr<Font>> m_fonts;
    std::map<int, std::shared_ptr<Font>> m_fallbackFonts;
    std::array<bool, kFallbackModeCount> m_fallbackBuilt{};
    std::unique_ptr<DialogTextCache> m_dialogTextCache;
    std::vector<Window*> m_shownDialogs;
    bool m_hostFocus = true;
    bool m_stringWidthCacheRequested;
    std::unique_ptr<Controller::StringParamConfigFile> m_resourceOverridePath;
    // Tool tip and dynamic help.
    ToolTip* m_toolTipWindow = nullptr;
    std::unique_ptr<Native::HostWindow> m_toolTipHost;
    Window* m_tipOwner = nullptr;
    Window* m_suppressedWindow = nullptr;
    std::uint32_t m_hoverDelay = kHoverDelay;
    std::uint32_t m_quickReshowSpan = kQuickReshowSpan;
    std::uint32_t m_hoverStart = 0;
    bool m_hoverArmed = false;
    std::uint32_t m_lastHide = 0;
    bool m_lastHideValid = false;
    std::uint32_t m_lastOwnerCheck = 0;
    bool m_lastCheckValid = false;
    std::optional<Point> m_lastMousePoint;
    bool m_cancelled = false;
    Window* m_lastHelpWindow = nullptr;
    // Whether a frame saw the mouse since dynamic help last looked under it: the look asks the server
    // where the pointer is, which an idle tick must not do.
    bool m_mouseSeenForHelp = true;

    std::unique_ptr<Palette> m_palette;
    std::shared_ptr<CanvasUICodeToken> m_codeToken;
    std::shared_ptr<StringWidthCache> m_stringWidthCache;
    std::function<String(const String&)> m_textFilter;
    std::shared_ptr<Util::ConfigFile> m_configFile;
    std::shared_ptr<Util::ConfigFile> m_paletteStore;
    std::shared_ptr<Native::HostWindow> m_designAidHost;
    std::shared_ptr<DesignAid> m_designAid;
    std::unique_ptr<Native::HostWindow> m_paletteEditorHost;
    bool m_runtimeDesign = false;
    std::shared_ptr<const Util::StyleSheet> m_styleSheet;
};

} // namespace UI
