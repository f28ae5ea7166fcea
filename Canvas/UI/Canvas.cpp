#include "Canvas/UI/Canvas.h"

#include "Canvas/UI/DrawnMessageBox.h"
#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameDesigner.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/Window.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "ui/draw/DialogTextCache.h"
#include "ui/draw/Font.h"
#include "ui/draw/FontSpec.h"
#include "ui/draw/FreeTypeFontFaceCache.h"
#include "ui/draw/StringWidthCache.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"

#include <algorithm>

namespace UI {

namespace {

// Gives the process-wide default kit a focus indicator when the module is loaded, unless the standard
// controls' installer (which may run first) has already filled the kit.
struct DefaultKitInstaller
{
    DefaultKitInstaller()
    {
        if (ControlKit::GetDefault().HasFocusIndicatorCreator())
            return;
        ControlKit::FocusIndicatorCreator focusIndicator = [](Frame* frame, Window* parent) -> Window* {
            return new FocusIndicator(frame, parent);
        };
        ControlKit kit;
        kit.SetFocusIndicatorCreator(focusIndicator);
        ControlKit::GetDefault() = ControlKit(kit);
    }
};

const DefaultKitInstaller g_defaultKitInstaller;

struct FallbackFamily
{
    const char* family;
    const char* fallbackFamily;
};

// By language mode.
constexpr FallbackFamily kFallbackFamilies[Canvas::kFallbackModeCount] = {
    {"Arial Unicode MS", "Arial"},
    {"New Gulim", "Arial"},
    {"Microsoft JhengHei", "Arial"},
};
constexpr float kFallbackFontSize = 11.0f;

// The font under the key, else (unless exact) the one under 0; none when there is neither.
Font* FindFont(const std::map<int, std::shared_ptr<Font>>& table, int key, bool exact)
{
    auto found = table.find(key);
    if (found == table.end() && !exact)
        found = table.find(0);
    return found == table.end() ? nullptr : found->second.get();
}

constexpr Rect kPaletteEditorDefaultRect{100, 509, 100, 499};
constexpr std::int32_t kPaletteEditorMinWidth = 410;
constexpr std::int32_t kPaletteEditorMinHeight = 250;

Canvas::PaletteEditorCreator& PaletteEditorCreatorSlot()
{
    static Canvas::PaletteEditorCreator creator;
    return creator;
}

Canvas::DesignAidCreator& DesignAidCreatorSlot()
{
    static Canvas::DesignAidCreator creator;
    return creator;
}

} // namespace

Canvas::Canvas(const String& name, std::int32_t versionNumber, std::int32_t iconId, const String& resourceFolder,
               const String& layoutFolder, std::optional<StringWidthCacheRequest> stringWidthCache)
    : m_name(name),
      m_versionNumber(versionNumber),
      m_iconId(iconId),
      m_resourceFolder(resourceFolder),
      m_layoutFolder(layoutFolder),
      m_stringWidthCacheRequested(stringWidthCache.has_value()),
      m_palette(std::make_unique<Palette>())
{
    const bool forceSystemFontRenderer =
        Util::ConfigFile(String(kConfigKeyPath)).GetBool(kForceSystemFontRenderer, false);
    if (stringWidthCache)
        m_stringWidthCache = StringWidthCache::CreateForCanvas(stringWidthCache->folder, forceSystemFontRenderer);
    m_configFile = std::make_shared<Util::ConfigFile>(String(kConfigKeyPath));

    const String overrideName = String(kResourceOverridePathFormat).Arg(kResourceOverridePath).Arg(m_name);
    m_resourceOverridePath = std::make_unique<Controller::StringParamConfigFile>(
        m_configFile.get(), overrideName, Controller::StringParamConfigFile::Storage::WriteOnChange, String(""));
    Util::ConnectTrackedSlot(
        m_resourceOverridePath->GetValueSignal(), [this](const String& value) { ApplyResourceOverridePath(value); },
        *this);
    ApplyResourceOverridePath(m_resourceOverridePath->LoadValue());

    m_typeRegistry.RegisterStandardTypes();
    LoadStyleSheet();
    m_controlKit = ControlKit(ControlKit::GetDefault());
    TestAutomation::SetCanvas(this);
    // From the first editor on, message boxes are drawn by the GUI itself (zenity when it cannot show one).
    InstallDrawnMessageBox();
}

Canvas::~Canvas()
{
    TestAutomation::SetCanvas(nullptr);
    // The tool windows' host windows go after this; their frames find no tool tip left to hide.
    m_toolTipWindow = nullptr;
    m_tipOwner = nullptr;
    m_suppressedWindow = nullptr;
    m_lastHelpWindow = nullptr;
}

void Canvas::ApplyResourceOverridePath(const String& value)
{
    Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath::AsDirectory(value));
}

void Canvas::LoadStyleSheet()
{
    auto sheet = std::make_shared<Util::StyleSheet>();
    const Util::EmbeddedResources::FileData file = Util::EmbeddedResources::Instance().GetFile(kStyleSheetEntry);
    if (file.data && file.size > 0)
        sheet->Load(String::FromBytes(file.data, file.size), m_typeRegistry);
    m_styleSheet = std::move(sheet);
}

// --- Key-value coding ---------------------------------------------------------------------------------

std::any Canvas::ValueForKey(const String& key)
{
    const auto found = m_keyValues.find(key);
    return found == m_keyValues.end() ? std::any() : found->second;
}

std::set<String> Canvas::AllKeys() const
{
    std::set<String> keys;
    for (const auto& entry : m_keyValues)
        keys.insert(entry.first);
    return keys;
}

// --- Frames -------------------------------------------------------------------------------------------

void Canvas::AddFrame(Frame* frame)
{
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void Canvas::RemoveFrame(Frame* frame)
{
    std::erase(m_frames, frame);
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
    if (m_activeFrame == frame)
        m_activeFrame = nullptr;
}

// --- Fonts --------------------------------------------------------------------------------------------

std::shared_ptr<Font> Canvas::MakeFont(const FontSpec& fontSpec) const
{
    return std::make_shared<Font>(fontSpec, m_textFilter ? nullptr : m_stringWidthCache);
}

void Canvas::SetFont(int fontId, const FontSpec& fontSpec)
{
    m_fonts[fontId] = MakeFont(fontSpec);
}

void Canvas::SetFontObject(int fontId, std::shared_ptr<Font> font)
{
    m_fonts[fontId] = std::move(font);
}

Font* Canvas::GetFont(std::optional<DefaultFont> fontId, bool exact) const
{
    return FindFont(m_fonts, fontId ? static_cast<int>(*fontId) : static_cast<int>(DEFAULTFONT_NORMAL), exact);
}

void Canvas::BuildFallbackFont(int mode)
{
    if (mode < 0 || mode >= kFallbackModeCount || m_fallbackBuilt[mode])
        return;
    const FallbackFamily& names = kFallbackFamilies[mode];
    SetFallbackFont(mode, MakeFont({String(), String(names.family), String(names.fallbackFamily), kFallbackFontSize,
                                    kFontStylePlain}));
    m_fallbackBuilt[mode] = true;
}

Font* Canvas::GetFallbackFont(int mode)
{
    BuildFallbackFont(mode);
    return FindFont(m_fallbackFonts, mode, false);
}

FreeTypeFontFaceCache& Canvas::GetFontFaceCache()
{
    if (!m_fontFaceCache)
        m_fontFaceCache = std::make_unique<FreeTypeFontFaceCache>();
    return *m_fontFaceCache;
}

// --- Palette ------------------------------------------------------------------------------------------

checked_value<std::uint32_t> Canvas::GetPaletteColor(const String& name) const
{
    return m_palette ? m_palette->GetColor(name) : checked_value<std::uint32_t>();
}

checked_value<std::uint8_t> Canvas::GetPaletteAlpha(const String& name) const
{
    return m_palette ? m_palette->GetAlpha(name) : checked_value<std::uint8_t>();
}

checked_value<bool> Canvas::GetPaletteBool(const String& name) const
{
    return m_palette ? m_palette->GetBool(name) : checked_value<bool>();
}

checked_value<std::int32_t> Canvas::GetPaletteInt(const String& name) const
{
    return m_palette ? m_palette->GetInt(name) : checked_value<std::int32_t>();
}

void Canvas::GetPaletteColorNames(std::vector<String>& names) const
{
    WithPalette(&Palette::GetColorNames, names);
}
void Canvas::GetPaletteAlphaNames(std::vector<String>& names) const
{
    WithPalette(&Palette::GetAlphaNames, names);
}
void Canvas::GetPaletteBoolNames(std::vector<String>& names) const
{
    WithPalette(&Palette::GetBoolNames, names);
}
void Canvas::GetPaletteIntNames(std::vector<String>& names) const
{
    WithPalette(&Palette::GetIntNames, names);
}
void Canvas::SetPaletteColor(const String& name, std::uint32_t colour)
{
    WithPalette(&Palette::SetColor, name, colour);
}
void Canvas::SetPaletteAlpha(const String& name, std::uint8_t alpha)
{
    WithPalette(&Palette::SetAlpha, name, alpha);
}

void Canvas::SetPaletteBool(const String& name, bool value)
{
    WithPalette(&Palette::SetBool, name, checked_value<bool>(value));
}

void Canvas::SetPaletteInt(const String& name, std::int32_t value)
{
    WithPalette(&Palette::SetInt, name, checked_value<std::int32_t>(value));
}

// --- Shown dialogs ------------------------------------------------------------------------------------

void Canvas::SetDialogShown(Window* dialog, bool shown)
{
    DialogTextCache& cache = GetDialogTextCache();
    const auto found = std::find(m_shownDialogs.begin(), m_shownDialogs.end(), dialog);
    if (shown && found == m_shownDialogs.end()) {
        m_shownDialogs.push_back(dialog);
        cache.StartDialog(dialog);
    } else if (!shown && found != m_shownDialogs.end()) {
        m_shownDialogs.erase(found);
        cache.DropDialog(dialog);
    }
}

bool Canvas::FindShownDialog(const Window* window, Window*& dialog) const
{
    for (Window* shown : m_shownDialogs) {
        if (window && window->IsDescendantOf(shown, true)) {
            dialog = shown;
            return true;
        }
    }
    return false;
}

DialogTextCache& Canvas::GetDialogTextCache()
{
    if (!m_dialogTextCache)
        m_dialogTextCache = std::make_unique<DialogTextCache>();
    return *m_dialogTextCache;
}

// --- Drawing and native dialogs -----------------------------------------------------------------------

void Canvas::PopDrawnWindow(Window* window)
{
    if (!m_drawnWindows.empty() && m_drawnWindows.back() == window)
        m_drawnWindows.pop_back();
}

NativeWindow Canvas::GetDialogParentWindow() const
{
    const Native::HostWindow* activeHost = m_activeFrame ? m_activeFrame->GetHostWindow() : nullptr;
    const NativeWindow fallback = activeHost ? activeHost->GetNativeWindow() : 0;
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    NativeWindow active = platform ? platform->GetActiveWindow() : 0;
    if (!active)
        return fallback;
    for (const Frame* frame : m_frames) {
        const Native::HostWindow* host = frame->GetHostWindow();
        const NativeWindow native = host ? host->GetNativeWindow() : 0;
        if (!native)
            continue;
        if (native != active && host->GetNativeParentWindow() != active)
            continue;
        active = native;
        if (host->IsClosing() || host->IsDropDownPopup())
            active = host->GetNativeParentWindow();
        return active ? active : fallback;
    }
    return fallback;
}

// --- Tool windows -------------------------------------------------------------------------------------

void Canvas::SetPaletteEditorCreator(PaletteEditorCreator creator)
{
    PaletteEditorCreatorSlot() = std::move(creator);
}

void Canvas::SetDesignAidCreator(DesignAidCreator creator)
{
    DesignAidCreatorSlot() = std::move(creator);
}

void Canvas::SetPaletteStoreKeyPath(const String& keyPath)
{
    m_paletteStore = keyPath.IsEmpty() ? nullptr : std::make_shared<Util::ConfigFile>(keyPath);
}

void Canvas::ShowPaletteEditor()
{
    if (!m_paletteEditorHost || !m_paletteEditorHost->GetNativeWindow()) {
        Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
        if (!platform)
            return;
        std::unique_ptr<Native::HostWindow> host =
            platform->CreateHostWindow(this, String(kPaletteEditorHostName), nullptr, m_configFile.get());
        if (!host)
            return;
        m_paletteEditorHost = std::move(host);
        Frame* frame = m_paletteEditorHost->GetHostFrame();
        const PaletteEditorCreator& creator = PaletteEditorCreatorSlot();
        Window* editor = creator ? creator(frame, GetPaletteStore()) : nullptr;
        Native::HostWindowPlacement placement;
        placement.toolWindow = true;
        m_paletteEditorHost->OpenWithSavedGeometry(m_activeFrame ? m_activeFrame->GetNativeHandle() : 0, 0,
                                                   String(kPaletteEditorTitle), kPaletteEditorDefaultRect, false, false,
                                                   placement, true, true);
        if (editor)
            frame->SetRootWindow(editor);
        frame->SetActive(true);
        frame->SetDesignMode(true);
        m_paletteEditorHost->SetMinClientSize(kPaletteEditorMinWidth, kPaletteEditorMinHeight);
        m_paletteEditorHost->SizeLimitsChanged()();
    }
    m_paletteEditorHost->Show(true);
}

void Canvas::CreateDesignAid()
{
    if (m_designAid || m_designAidHost)
        return;
    Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    if (!platform)
        return;
    m_designAidHost = platform->CreateHostWindow(this, String(kDesignAidHostName), nullptr, m_configFile.get());
    if (m_designAidHost && DesignAidCreatorSlot())
        m_designAid = DesignAidCreatorSlot()(m_designAidHost->GetHostFrame());
}

const std::shared_ptr<DesignAid>& Canvas::GetDesignAid()
{
    CreateDesignAid();
    return m_designAid;
}

// --- Periodic work ------------------------------------------------------------------------------------

bool Canvas::HasTickWork(std::uint32_t now) const
{
    if (m_mouseSeenForHelp || (m_toolTipWindow && m_toolTipHost && (m_hoverArmed || m_tipOwner)))
        return true;
    return std::any_of(m_frames.begin(), m_frames.end(),
                       [now](const Frame* frame) { return frame->HasTimerWork(now); });
}

void Canvas::Tick()
{
    // Most ticks of an open editor find nothing due.
    if (!HasTickWork(GetTickCount())) {
        // Index loops: a design mode switched on opens a host window, whose frame joins the list.
        for (std::size_t i = 0; i < m_frames.size(); ++i)
            m_frames[i]->PollDesignMode();
        TestAutomation::Poll();
        return;
    }
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        m_frames[i]->ProcessTimers();
    UpdateToolTip();
    UpdateDynamicHelp();
    TestAutomation::Poll();
}

void Canvas::RefreshDesignGates()
{
    for (Frame* frame : m_frames)
        if (!frame->IsDesignMode() && frame->GetDesign())
            frame->GetDesign()->ReadDesignGates();
}

bool Canvas::IsDesignerOn(const Frame* frame) const
{
    if (const FrameDesigner* design = frame->GetDesign())
        return design->IsActive();
    return m_runtimeDesign && m_designAllowed && !frame->IsDesignMode();
}

} // namespace UI
