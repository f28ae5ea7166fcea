#pragma once

// UI::DesignAid: the hub of the run-time designer, one per canvas, the root window of the canvas's
// "Design Aid Host Window". It shows what the live designer has selected (name, pointer, geometry), lets
// the developer type exact geometry, keeps the designer's settings (snap to guides, forced design mode,
// guide image and opacity, resource override folder), relays the designer's events to the other tools
// through its signals and opens them. The loupe sits at its top. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/DrawContext.h"
#include "ui/design/ToolText.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Controller {
class BoolParamConfigFile;
class FloatParamConfigFile;
} // namespace Controller

namespace UI {

namespace Native {
class HostWindow;
}

class CheckBox;
class Design;
class PixelZoom;
class WindowTree;
class SimpleEdit;
class SimplePushButton;
class SimpleSliderGroup;
class Text;

class DesignAid : public Window
{
public:
    static constexpr const char* kName = "DesignAid";
    static constexpr const char* kTitle = "Design Aid";
    static constexpr const char* kGeometryName = "Design Aid";
    // As wide as the loupe's controls need (PixelZoom::kFittingWidth): narrower, they overlap and are cut
    // off.
    static constexpr std::int32_t kDefaultLeft = 200, kDefaultTop = 200, kDefaultWidth = 440, kDefaultHeight = 550;
    static constexpr std::int32_t kMinClientWidth = kDefaultWidth;
    static constexpr std::uint32_t kBackgroundColor = 0xFFBBBBBBu;
    static constexpr std::uint32_t kLabelColor = kToolTextColor;
    static constexpr std::uint32_t kKeyF = 0x46;

    // Settings.
    static constexpr const char* kSnapToGuidesKey = "DesignSnapToGuides";
    static constexpr const char* kPropertyEditorVisibleKey = "DesignAidPropertyEditorVisible";
    static constexpr const char* kGuideImageOpacityKey = "DesignAidGuideImageOpacity";
    static constexpr float kDefaultGuideImageOpacity = 20.0f;

    // Status texts.
    static constexpr const char* kNoSelectionText = "No selection";
    static constexpr const char* kNoLiveFrameText = "No live design frame is active";
    static constexpr const char* kWindowsSelectedFormat = "%1 windows selected";
    static constexpr const char* kOneGuideFormat = "One %1guide selected";
    static constexpr const char* kGuidesFormat = "%1 %2guides selected";
    static constexpr const char* kVerticalWord = "vertical ";
    static constexpr const char* kHorizontalWord = "horizontal ";
    static constexpr const char* kPointerFormat = "0x%1";
    static constexpr const char* kMixedValueText = "[...]";
    static constexpr const char* kSaveAllToolTip = "Save all the layout files to Override Folder";
    static constexpr const char* kSaveCurrentToolTip = "Save current window's layout file to Override Folder";
    static constexpr const char* kNoOverrideFolderToolTip =
        "Set Resource Override Folder to specify where to save layout files";
    static constexpr const char* kSelectResourceTitle = "Select Resource Directory";
    static constexpr const char* kSelectGuideImageTitle = "Select Guide Image";
    static constexpr const char* kPngFilterName = "PNG Images";
    static constexpr const char* kPngFilterPattern = "*.png";
    static constexpr const char* kFileNotFoundTitle = "File Not Found";
    static constexpr const char* kFileNotFoundFormat = "The image %1 does not exist.";
    static constexpr const char* kImageLoadFailedTitle = "Image Load Failed";
    static constexpr const char* kImageLoadFailedFormat = "The image %1 failed to load. (%2)";

    // The five buttons, by index.
    enum Button : std::size_t {
        kEditPropertiesButton = 0,
        kSaveLayoutButton = 1,
        kSaveCurrentLayoutButton = 2,
        kToggleVisibilityButton = 3,
        kMoreOptionsButton = 4,
        kButtonCount = 5,
    };
    // The geometry edits, in order.
    enum Geometry : std::size_t {
        kX = 0,
        kY = 1,
        kWidth = 2,
        kHeight = 3,
        kGeometryCount = 4,
    };

    // Built by the canvas on its "Design Aid Host Window" frame.
    explicit DesignAid(Frame* frame);
    ~DesignAid() override;

    // --- Signals ------------------------------------------------------------------------------------
    Signal<>& SelectionChanged() { return m_selectionChanged; }
    Signal<>& PlacementEnded() { return m_placementEnded; }
    Signal<>& WindowsReparented() { return m_windowsReparented; }
    Signal<>& LayoutChanged() { return m_layoutChanged; }
    Signal<Window*>& WindowRemoved() { return m_windowRemoved; }
    Signal<>& DesignFrameChanged() { return m_designFrameChanged; }
    Signal<>& PropertyChanged() { return m_propertyChanged; }

    // --- Called by the designer and the frame ---------------------------------------------------------
    void ShowDesignAid();
    void HideDesignAid();
    void OnDesignDeactivated();
    // Whether the aid's native window is shown.
    bool IsDesignAidShown() const;
    void SetDesignFrame(Frame* frame);
    void SetSelection(std::vector<Window*> selection);
    void UpdateStatusText();
    void SetInfoText(const String& text);
    bool IsForceDesignOn() const;
    void ToggleForceDesign();
    bool IsSnapToGuides() const;
    void ToggleSnapToGuides();
    void TogglePropertyEditor();
    void ApplyPropertyEditorVisibility();
    void ShowPropertyEditor();
    void ShowWindowMaker();
    void ShowWindowTree();
    // The window tree tool once it was asked for; null before.
    WindowTree* GetWindowTree() const;
    // Alt+F while shown toggles the loupe's freeze; true when taken.
    bool HandleFreezeLoupeKey(int kind, std::uint32_t key);
    void LoadGuideImage(const FilePath& path);
    void NotifyLayoutChanged() { m_layoutChanged(); }
    std::vector<Window*> GetSelection() const { return m_selection; }
    void ShowMoreOptionsMenu();

    // --- Read access for the tools and the designer ---------------------------------------------------
    Frame* GetDesignFrame() const { return m_designFrame; }
    // The live frame's designer; none without a live frame.
    Design* GetLiveDesign() const;
    PixelZoom* GetPixelZoom() const { return m_pixelZoom; }
    bool IsHostReady() const { return m_hostReady; }
    String GetInfoText() const;

    // --- Handlers (public for the tests that drive them as the controls would) ------------------------
    void OnGeometryEdited();
    void OnHideWindowToggled();
    void UpdateSaveButtons();
    void OnSelectResourceDirectory();
    void OnSelectGuideImage();
    void OnGuideImageOpacityChanged(float value);
    void OnButton(std::size_t index);

    void OnResize() override;

private:
    Native::HostWindow* GetHostWindow() const;
    void PlacePointerControls();
    void OnWindowPointerEdited();
    void OnResourcePathChanged();
    void OnClearResourceDirectory();
    void OnResourceOverridePathChanged(const String& value);
    void OnGuideImagePathChanged();
    void OnClearGuideImage();
    void OnPropertyEditorClosed();
    void SetUpHostWindow();
    void HideTools();
    void SetFocusOrder();
    NativeWindow GetOwnerWindow() const;
    String PointerText(const Window* window) const;

    Signal<> m_selectionChanged;
    Signal<> m_placementEnded;
    Signal<> m_windowsReparented;
    Signal<> m_layoutChanged;
    Signal<Window*> m_windowRemoved;
    Signal<> m_designFrameChanged;
    Signal<> m_propertyChanged;
    Frame* m_designFrame = nullptr;
    PixelZoom* m_pixelZoom = nullptr;
    Text* m_windowNameText = nullptr;
    Text* m_pointerLabel = nullptr;
    SimpleEdit* m_pointerEdit = nullptr;
    std::vector<SimpleEdit*> m_geometryEdits;
    CheckBox* m_snapCheckBox = nullptr;
    CheckBox* m_forceCheckBox = nullptr;
    CheckBox* m_hideCheckBox = nullptr;
    std::vector<SimplePushButton*> m_buttons;
    Text* m_infoText = nullptr;
    Text* m_resourcePathLabel = nullptr;
    SimpleEdit* m_resourcePathEdit = nullptr;
    SimplePushButton* m_resourceBrowseButton = nullptr;
    SimplePushButton* m_resourceClearButton = nullptr;
    Text* m_guideImagePathLabel = nullptr;
    SimpleEdit* m_guideImagePathEdit = nullptr;
    SimplePushButton* m_guideImageBrowseButton = nullptr;
    SimplePushButton* m_guideImageClearButton = nullptr;
    SimpleSliderGroup* m_opacitySlider = nullptr;
    // The other tools: each made on first demand, kept and only hidden afterwards.
    std::unique_ptr<Native::HostWindow> m_propertyEditorHost;
    Window* m_propertyEditor = nullptr;
    std::unique_ptr<Native::HostWindow> m_windowMakerHost;
    Window* m_windowMaker = nullptr;
    std::unique_ptr<Native::HostWindow> m_windowTreeHost;
    Window* m_windowTree = nullptr;
    std::shared_ptr<Controller::BoolParamConfigFile> m_snapToGuides;
    std::shared_ptr<Controller::BoolParamConfigFile> m_propertyEditorVisible;
    std::shared_ptr<Controller::FloatParamConfigFile> m_guideImageOpacity;
    std::vector<Window*> m_selection;
    bool m_hostReady = false;
};

} // namespace UI
