// The editor's resources in the module's archive: every image the styled controls and dialogs load, the
// style sheet's classes and values, and the two layout files.

#include "Canvas/UI/LayoutFile.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/Module.h"
#include "ui/draw/PNG.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/properties/StyleSheet.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Util::EmbeddedResources;

EmbeddedResources& Archive()
{
    EmbeddedResources& resources = EmbeddedResources::Instance();
    resources.Open(Util::GetCurrentModuleHandle(), EmbeddedResources::kArchiveResourceName);
    return resources;
}

std::string ArchiveText(const char* name)
{
    const EmbeddedResources::FileData file = Archive().GetFile(name);
    return file.data ? std::string(reinterpret_cast<const char*>(file.data), file.size) : std::string();
}

// --- Images ------------------------------------------------------------------------------------------

// How a row of the table turns into archive names: its name alone, or the name followed by each suffix.
enum class Names { One, ButtonStates, NineParts, ThreeParts, ScrollParts };

const std::vector<std::string>& Suffixes(Names names)
{
    static const std::vector<std::string> one = {""};
    static const std::vector<std::string> states = {"Normal.png", "Pressed.png", "MouseOverNormal.png",
                                                    "MouseOverPressed.png"};
    static const std::vector<std::string> nine = {"_TopLeft.png",    "_TopFill.png",    "_TopRight.png",
                                                  "_LeftFill.png",   "_CenterFill.png", "_RightFill.png",
                                                  "_BottomLeft.png", "_BottomFill.png", "_BottomRight.png"};
    static const std::vector<std::string> three = {"Left.png", "Center.png", "Right.png"};
    static const std::vector<std::string> scroll = {"Top.png",  "VertMiddle.png",  "Bottom.png",
                                                    "Left.png", "HorizMiddle.png", "Right.png"};
    switch (names) {
    case Names::ButtonStates:
        return states;
    case Names::NineParts:
        return nine;
    case Names::ThreeParts:
        return three;
    case Names::ScrollParts:
        return scroll;
    case Names::One:
        break;
    }
    return one;
}

struct NamedImage
{
    const char* name;
    Names names = Names::One;
    int width = 0; // the size the controls rely on, 0 where none is named
    int height = 0;
};

// Every image a Part names, with the sizes the controls' geometry takes from them.
const NamedImage kNamedImages[] = {
    // Mouse-over image buttons, four states each.
    {"png/Help/QuestionMark", Names::ButtonStates, 21, 21},
    {"png/Options/Gear", Names::ButtonStates, 21, 21},
    {"png/CloseButton", Names::ButtonStates, 13, 13},
    {"png/CloseButtonLight", Names::ButtonStates, 13, 13},
    {"png/MoreTabsButton", Names::ButtonStates, 17, 17},
    {"png/MoreTabsButtonDark", Names::ButtonStates, 17, 17},
    {"png/BatchAddButton", Names::ButtonStates, 14, 14},
    {"png/BatchRemoveButton", Names::ButtonStates, 14, 14},
    {"png/BatchCancelButton", Names::ButtonStates, 14, 14},
    {"png/ShuttleHelp", Names::ButtonStates, 26, 26},
    {"png/ShuttleTrash", Names::ButtonStates, 21, 22},
    {"png/PaperAirplane", Names::ButtonStates, 49, 20},
    {"png/ShuttleDownArrow", Names::ButtonStates, 11, 16},
    {"png/CommonControls/Presets", Names::ButtonStates, 21, 21},
    {"png/CommonControls/History", Names::ButtonStates, 21, 21},
    {"png/MainWindow/ICO TabCollapse.png", Names::One, 21, 21},
    {"png/MainWindow/ICO TabExpand.png", Names::One, 21, 21},
    // Button faces: left cap, centre, right cap.
    {"png/PushButton_Unpressed_", Names::ThreeParts},
    {"png/PushButton_Pressed_", Names::ThreeParts},
    {"png/PushButton_Plum_Unpressed_", Names::ThreeParts},
    {"png/PushButton_Plum_Pressed_", Names::ThreeParts},
    {"png/PushButton_Popover_Unpressed_", Names::ThreeParts},
    {"png/PushButton_Popover_Pressed_", Names::ThreeParts},
    {"png/PopoverSlider_Track_", Names::ThreeParts},
    {"png/PushButton_Blue_Unpressed_", Names::ThreeParts},
    {"png/PushButton_Blue_Pressed_", Names::ThreeParts},
    {"png/PushButton_Red_Unpressed_", Names::ThreeParts},
    {"png/PushButton_Red_Pressed_", Names::ThreeParts},
    {"png/PushButton_Unpressed_Left_Square.png"},
    {"png/PushButton_Unpressed_Right_Square.png"},
    {"png/PushButton_Pressed_Left_Square.png"},
    {"png/PushButton_Pressed_Right_Square.png"},
    {"png/PushButton_Plum_Unpressed_Left_Square.png"},
    {"png/PushButton_Plum_Unpressed_Right_Square.png"},
    {"png/PushButton_Plum_Pressed_Left_Square.png"},
    {"png/PushButton_Plum_Pressed_Right_Square.png"},
    {"png/PushButton_Red_Unpressed_Left_Square.png"},
    {"png/PushButton_Red_Unpressed_Right_Square.png"},
    {"png/PushButton_Red_Pressed_Left_Square.png"},
    {"png/PushButton_Red_Pressed_Right_Square.png"},
    {"png/PushButton_StretchableBits/Unpressed.png"},
    {"png/PushButton_StretchableBits/Pressed.png"},
    {"png/PushButton_StretchableBits/Blue_Unpressed.png"},
    {"png/PushButton_StretchableBits/Blue_Pressed.png"},
    // Nine-part panels.
    {"png/PopoverBackground", Names::NineParts},
    {"png/PopoverPanel", Names::NineParts},
    {"png/TabView", Names::NineParts},
    {"png/TabView_Popover", Names::NineParts},
    {"png/ControlBackground/ControlBackground", Names::NineParts},
    {"png/ControlBackground/ControlBackgroundHighlight", Names::NineParts},
    {"png/ControlBackground/TolvaneStyle_ControlBackground", Names::NineParts},
    {"png/ControlBackground/TolvaneStyle_ControlBackgroundHighlight", Names::NineParts},
    {"png/IndentedBackground", Names::NineParts},
    {"png/TarnwickPluginBackgroundPanel", Names::NineParts},
    {"png/DialogBackground.png"},
    {"png/Background_OVERLAY.png"},
    // Tabs of the three styles.
    {"png/Tab_Active_", Names::ThreeParts},
    {"png/Tab_Inactive_", Names::ThreeParts},
    {"png/Tab_Popover_Active_", Names::ThreeParts},
    {"png/Tab_Popover_Inactive_", Names::ThreeParts},
    {"png/Tab_File_Active_", Names::ThreeParts},
    {"png/Tab_File_Inactive_", Names::ThreeParts},
    // Scroll bars: tracks of the light and plain looks, handles of all three.
    {"png/ScrollBar_Light_", Names::ScrollParts},
    {"png/ScrollBar_", Names::ScrollParts},
    {"png/ScrollBar_Light_Handle_", Names::ScrollParts},
    {"png/ScrollBar_Handle_", Names::ScrollParts},
    {"png/ScrollBar_Fancy_Handle_", Names::ScrollParts},
    {"png/ScrollBar_Fancy_Clicked_Top.png"},
    {"png/ScrollBar_Fancy_Clicked_VertMiddle.png"},
    {"png/ScrollBar_Fancy_Clicked_Bottom.png"},
    {"png/ScrollBar_Fancy_UpArrow.png"},
    {"png/ScrollBar_Fancy_DownArrow.png"},
    {"png/ScrollBar_Fancy_UpArrow_Clicked.png"},
    {"png/ScrollBar_Fancy_DownArrow_Clicked.png"},
    // Sliders.
    {"png/SliderHandleHorizontal.png"},
    {"png/SliderHandleVertical.png"},
    {"png/SliderHandleVertical_Fat.png"},
    {"png/SliderHandleHorizontal_Popover.png"},
    // Check boxes.
    {"png/Checkmark_Blue.png", Names::One, 15, 15},
    {"png/Checkbox_Popover_On.png", Names::One, 12, 12},
    {"png/Checkbox_Popover_Off.png", Names::One, 12, 12},
    {"png/AlteredSelectionState.png", Names::One, 11, 2},
    // Combo boxes and menus.
    {"png/MDL MNU Arrow Black.png"},
    {"png/ComboBox_SpinButton_Up.png"},
    {"png/ComboBox_SpinButton_Down.png"},
    {"png/ComboBox_Popover_Left_Unpressed.png"},
    {"png/ComboBox_Popover_Center_Unpressed.png"},
    {"png/ComboBox_Popover_Right_Unpressed.png"},
    {"png/ComboBox_Popover_Left_Pressed.png"},
    {"png/ComboBox_Popover_Center_Pressed.png"},
    {"png/ComboBox_Popover_Right_Pressed.png"},
    {"png/ComboBoxPopup_Divider.png"},
    {"png/CommonControls/MDL Header ICO Presets.png"},
    {"png/FadeCurve_In0Log.png"},
    {"png/FadeCurve_In1Lin.png"},
    {"png/FadeCurve_In2Cos.png"},
    {"png/FadeCurve_In3EqP.png"},
    {"png/FadeCurve_Out0Log.png"},
    {"png/FadeCurve_Out1Lin.png"},
    {"png/FadeCurve_Out2Cos.png"},
    {"png/FadeCurve_Out3EqP.png"},
    {"png/ContextMenu_RightArrowSelected.png"},
    {"png/ContextMenu_RightArrowUnselected.png"},
    // Popover arrows.
    {"png/Popover_Arrow_Left.png"},
    {"png/Popover_Arrow_Right.png"},
    {"png/Popover_Arrow_Down.png"},
    {"png/Popover_Arrow_DownRight.png"},
    // Small toggles, search, alert and logos.
    {"png/Link_Off.png", Names::One, 20, 8},
    {"png/Link_Off_MouseOver.png", Names::One, 20, 8},
    {"png/Link_On.png", Names::One, 20, 8},
    {"png/Link_On_MouseOver.png", Names::One, 20, 8},
    {"png/MoreOnOffButton_Icon_Closed.png"},
    {"png/MoreOnOffButton_Icon_Open.png"},
    {"png/SearchEditboxZoom.png"},
    {"UI/png/Alert_Icon_Normal.png", Names::One, 17, 18},
    {"UI/png/Alert_Icon_Pressed.png", Names::One, 17, 18},
    {"png/WXLogo.png"},
    {"png/VendaroLogo.png"},
};

TEST(EditorResourcesTest, EveryNamedImageIsInTheArchiveAndDecodes)
{
    int count = 0;
    for (const NamedImage& image : kNamedImages)
        for (const std::string& suffix : Suffixes(image.names)) {
            const std::string name = image.name + suffix;
            SCOPED_TRACE(name);
            ++count;
            const EmbeddedResources::FoundFile file = Archive().FindFile(name.c_str());
            ASSERT_TRUE(file.found);
            const std::shared_ptr<UI::DIBits> bits = UI::DecodePNG(file.data, file.size);
            ASSERT_NE(bits, nullptr);
            EXPECT_GT(bits->GetWidth(), 0);
            EXPECT_GT(bits->GetHeight(), 0);
            if (image.width > 0) {
                EXPECT_EQ(bits->GetWidth(), image.width);
                EXPECT_EQ(bits->GetHeight(), image.height);
            }
        }
    EXPECT_EQ(count, 302);
}

// Pieces drawn side by side must line up: caps and fills of one set share their height (three-part rows)
// or their corner sizes (nine-part panels), and every tab of a style is as high as the others.
TEST(EditorResourcesTest, PiecesOfOneSetFitTogether)
{
    const auto size = [](const std::string& name) {
        const EmbeddedResources::FoundFile file = Archive().FindFile(name.c_str());
        const std::shared_ptr<UI::DIBits> bits = UI::DecodePNG(file.data, file.size);
        return bits ? std::pair(bits->GetWidth(), bits->GetHeight()) : std::pair(0, 0);
    };
    for (const NamedImage& image : kNamedImages) {
        SCOPED_TRACE(image.name);
        const std::string base = image.name;
        if (image.names == Names::ThreeParts) {
            const int height = size(base + "Left.png").second;
            EXPECT_EQ(size(base + "Center.png").second, height);
            EXPECT_EQ(size(base + "Right.png").second, height);
        } else if (image.names == Names::NineParts) {
            const auto topLeft = size(base + "_TopLeft.png");
            EXPECT_EQ(size(base + "_TopFill.png").second, topLeft.second);
            EXPECT_EQ(size(base + "_LeftFill.png").first, topLeft.first);
            EXPECT_EQ(size(base + "_BottomRight.png"), topLeft);
        }
    }
    EXPECT_EQ(size("png/Tab_Popover_Active_Left.png").second, 23) << "the settings tab row is 23 high";
    EXPECT_EQ(size("png/PushButton_Popover_Unpressed_Center.png").second, 18) << "popover push buttons";
    EXPECT_EQ(size("png/PushButton_Unpressed_Center.png").second, 25) << "plain push buttons";
    EXPECT_EQ(size("png/PushButton_Red_Pressed_Left_Square.png").second, 25) << "the Bypass button's on face";
}

// --- Style sheet -------------------------------------------------------------------------------------

struct StyleValue
{
    const char* styleClass;
    const char* property;
    const char* type;
    const char* text; // the value as the registry writes it back
};

const StyleValue kStyleValues[] = {
    {"CanvasText", "Drop Shadow Enabled", "Bool", "false"},
    {"ModuleWrapper", "Module Wrapper Tint Color", "Checked Color", "808A84"},
    {"ModuleWrapper", "Module Wrapper Header Background Color", "Checked Color", "202021"},
    {"ModuleWrapper", "Module Wrapper Body Background Color", "Checked Color", "141212"},
    {"ModuleWrapper", "Module Wrapper Footer Background Color", "Checked Color", "202021"},
    {"ModuleWrapper", "Module Wrapper Header Height", "UInt", "40"},
    {"ModuleWrapper", "Module Wrapper Header Padding", "UInt", "10"},
    {"ModuleWrapper", "Module Wrapper Header Spacing", "UInt", "10"},
    {"ModuleWrapper", "Module Wrapper Footer Height", "UInt", "40"},
    {"ModuleWrapper", "Module Wrapper Footer Padding", "UInt", "10"},
    {"ModuleWrapper", "Module Wrapper Footer Spacing", "UInt", "10"},
    {"ModuleWrapperFooterButton", "Use Color Overlays For Button States", "Bool", "true"},
    {"ModuleWrapperFooterButton", "Label Color", "Checked Color", "85908A"},
    {"ModuleWrapperFooterButton", "Label Color Hover", "Checked Color", "A2ADA7"},
    {"ModuleWrapperFooterButton", "Label Color Pressed", "Checked Color", "B1BCB6"},
    {"ModuleWrapperFooterButton", "Label Color Pressed Hover", "Checked Color", "CDD8D2"},
    {"ModuleWrapperFooterButton", "Color Overlay For Button Not Pressed Without Mouse Over", "Checked Color", "85908A"},
    {"ModuleWrapperFooterButton", "Color Overlay For Button Not Pressed With Mouse Over", "Checked Color", "A2ADA7"},
    {"ModuleWrapperFooterButton", "Color Overlay For Button Pressed Without Mouse Over", "Checked Color", "B1BCB6"},
    {"ModuleWrapperFooterButton", "Color Overlay For Button Pressed With Mouse Over", "Checked Color", "CDD8D2"},
    {"ModuleWrapperProcessButton", "Color Overlay For Button Not Pressed Without Mouse Over", "Checked Color",
     "83BF30"},
    {"ModuleWrapperProcessButton", "Color Overlay For Button Not Pressed With Mouse Over", "Checked Color", "9CD849"},
    {"ModuleWrapperProcessButton", "Color Overlay For Button Pressed Without Mouse Over", "Checked Color", "B2E868"},
    {"ModuleWrapperProcessButton", "Color Overlay For Button Pressed With Mouse Over", "Checked Color", "C5F287"},
    {"Rodudod ComboBox", "ComboBox ControlBackground Base Image", "String",
     "png/ControlBackground/TolvaneStyle_ControlBackground"},
    {"RodudodLabel", "Use Color Styles", "Bool", "true"},
    // Values of our own for properties read from the sheet that name none.
    {"Slider", "Groove Active Color", "Color", "3C4145"},
    {"Slider", "Groove Offset Color", "Color", "2DB3A4"},
    {"Slider", "Slider Background Color", "Color", "18191B.00"},
    {"Slider", "Slider Fill Color", "Color", "2DB3A4"},
    {"Slider", "Slider Alternate Fill Color", "Color", "5FD3C6"},
    {"Slider", "Text Readout Color", "Color", "C4C9CC"},
    {"SliderGroup", "Min/Max Label Color", "Color", "9BA1A5"},
    {"GradientBackground", "Color Gradient Start", "Color", "2A2D30"},
    {"GradientBackground", "Color Gradient End", "Color", "202224"},
    {"GradientOnOffButton", "Gradient Start Color On", "Color", "2DB3A4"},
    {"GradientOnOffButton", "Gradient End Color On", "Color", "1C7A70"},
    {"GradientOnOffButton", "Gradient Start Color Off", "Color", "3D4145"},
    {"GradientOnOffButton", "Gradient End Color Off", "Color", "2A2D30"},
    {"GradientOnOffButton", "Label On Color", "Color", "E2E5E7"},
    {"GradientOnOffButton", "Label Off Color", "Color", "9BA1A5"},
    {"XYMeterBackground", "Background Overlay Image", "String", "png/Background_OVERLAY.png"},
    // Controls without a class of their own read these through the class every window carries.
    {"Window", "Normal Off Color", "Color", "9BA1A5"},
    {"Window", "Highlighted Off Color", "Color", "E2E5E7"},
    {"Window", "Normal On Color", "Color", "2DB3A4"},
    {"Window", "Highlighted On Color", "Color", "5FD3C6"},
    {"Window", "Text Shadow Color", "Color", "111213"},
    {"Window", "LabelColor", "Color", "9BA1A5"},
    {"Window", "Units Color", "Color", "9BA1A5"},
    {"Window", "Prompt Color", "Color", "6F767B"},
    {"Window", "Ruler Border Color", "Color", "4A4F53"},
};

TEST(EditorResourcesTest, TheStyleSheetCarriesEveryNamedValue)
{
    const std::string text = ArchiveText(Util::StyleSheet::kResourceName);
    UI::PropertyTypeRegistry registry;
    registry.RegisterStandardTypes();
    Util::StyleSheet sheet;
    sheet.Load(String::FromStd(text), registry);
    ASSERT_FALSE(sheet.IsEmpty());
    for (const StyleValue& value : kStyleValues) {
        SCOPED_TRACE(std::string(value.styleClass) + " / " + value.property);
        const Util::StyleSheet::Entry* entry = sheet.FindEntry(value.styleClass, value.property);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->typeName, String(value.type));
        const checked_value<String> written = registry.ToText(value.type, entry->value);
        ASSERT_TRUE(written.IsPresent());
        EXPECT_EQ(written.Value(), String(value.text));
    }
    // Load drops entries that do not read without a word: the file holds no entry beyond the table.
    std::size_t entries = 0;
    for (std::size_t at = text.find("\"PropertyName\""); at != std::string::npos;
         at = text.find("\"PropertyName\"", at + 1))
        ++entries;
    EXPECT_EQ(entries, std::size(kStyleValues));
}

// --- Layouts -----------------------------------------------------------------------------------------

// One line per element below the root: its path of names, then its geometry when it has one.
void ListChildren(const tinyxml2::XMLElement& element, const std::string& path, std::vector<std::string>& out)
{
    for (const tinyxml2::XMLElement* child = element.FirstChildElement("Child"); child;
         child = child->NextSiblingElement("Child")) {
        const std::string name = path + child->Attribute("Name");
        std::string line = name;
        if (child->Attribute("X"))
            line += " " + std::string(child->Attribute("X")) + "," + child->Attribute("Y") + " " +
                    child->Attribute("Width") + "x" + child->Attribute("Height");
        out.push_back(line);
        ListChildren(*child, name + " / ", out);
    }
}

// As a save writes an element: its properties first, sorted by name, then its children.
void ExpectSavedOrder(const tinyxml2::XMLElement& element)
{
    std::string previous;
    bool childSeen = false;
    for (const tinyxml2::XMLElement* node = element.FirstChildElement(); node; node = node->NextSiblingElement()) {
        const std::string tag = node->Name();
        const std::string name = node->Attribute("Name") ? node->Attribute("Name") : "";
        if (tag == "Property") {
            EXPECT_FALSE(childSeen) << name << " follows a child";
            EXPECT_LT(previous, name) << "properties sorted by name";
            previous = name;
        } else {
            EXPECT_EQ(tag, "Child") << name;
            childSeen = true;
            ExpectSavedOrder(*node);
        }
    }
}

struct LayoutCase
{
    const char* name;
    const char* rootGeometry; // "X,Y WxH" or empty
    std::vector<std::string> children;
};

const LayoutCase kLayouts[] = {
    {"UI/Layout/Layout_MainWindow.layout",
     "",
     {"MainPluginWindow Pulse Overlay Timer 0,0 1x1", "Alert Button 196,125 17x18",
      "Vavadariri Strength SliderGroup 30,131 130x22",
      "Vavadariri Strength SliderGroup / Vavadariri Strength SliderGroup Slider 0,0 130x22",
      "Vavadariri Skew SliderGroup 250,131 130x22",
      "Vavadariri Skew SliderGroup / Vavadariri Skew SliderGroup Slider 0,0 130x22",
      "Vavadariri Quality ComboBox 30,81 80x21"}},
    {"UI/Layout/Layout_OptionDialog.layout",
     "106,5 373x239",
     {"Option Popover Background 0,0 373x239", "Tab Parent 13,26 210x23", "Tab Parent / General Tab 0,0 105x23",
      "Help Button 325,11 21x22", "Option TabView 8,48 344x180", "Reset Button 290,202 54x18",
      "Version Text 16,203 152x18", "Option Tab Stack 0,0 373x239", "Option Tab Stack / Option Tab General",
      "Option Tab Stack / Option Tab General / Host Performance Panel 219,71 124x124",
      "Option Tab Stack / Option Tab General / Host Performance Label 231,56 100x18",
      "Option Tab Stack / Option Tab General / Delay Compensation Button 226,116 110x18",
      "Option Tab Stack / Option Tab General / View Buffers Button 226,142 110x18",
      "Option Tab Stack / Option Tab General / Host Sync Button 226,168 110x18",
      "Option Tab Stack / Option Tab General / Update Interval ComboBox 25,92 94x18",
      "Option Tab Stack / Option Tab General / Run Updater Button 125,92 80x18",
      "Option Tab Stack / Option Tab General / Analytics Checkbox 227,82 107x12"}},
};

TEST(EditorResourcesTest, LayoutsAreInTheSavedTextFormAndPlaceTheNamedWindows)
{
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::string text = ArchiveText(layout.name);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        // Printing what was read gives the same bytes: blanks, CR LF, " />" and attribute order as saved.
        EXPECT_EQ(UI::LayoutFile::Print(document), text);
        const tinyxml2::XMLElement* root = document.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(String(root->Name()), UI::LayoutFile::GetRootTagName());
        std::string geometry;
        if (root->Attribute("X"))
            geometry = std::string(root->Attribute("X")) + "," + root->Attribute("Y") + " " + root->Attribute("Width") +
                       "x" + root->Attribute("Height");
        EXPECT_EQ(geometry, layout.rootGeometry);
        std::vector<std::string> children;
        ListChildren(*root, "", children);
        EXPECT_EQ(children, layout.children);
        ExpectSavedOrder(*root);
    }
}

// The properties the layouts set, in file order, per window.
TEST(EditorResourcesTest, LayoutPropertiesAreThoseOfTheWindowsTheyConfigure)
{
    const auto properties = [](const char* layout, const char* window) {
        const std::string text = ArchiveText(layout);
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        std::vector<const tinyxml2::XMLElement*> pending = {document.RootElement()};
        std::vector<std::string> out;
        while (!pending.empty()) {
            const tinyxml2::XMLElement* element = pending.back();
            pending.pop_back();
            for (const tinyxml2::XMLElement* child = element->FirstChildElement("Child"); child;
                 child = child->NextSiblingElement("Child"))
                pending.push_back(child);
            if (element->Attribute("Name") && std::string(element->Attribute("Name")) == window)
                for (const tinyxml2::XMLElement* p = element->FirstChildElement("Property"); p;
                     p = p->NextSiblingElement("Property"))
                    out.push_back(std::string(p->Attribute("Name")) + "|" + p->Attribute("Type") + "|" +
                                  p->Attribute("Value"));
        }
        return out;
    };
    const char* main = "UI/Layout/Layout_MainWindow.layout";
    const char* options = "UI/Layout/Layout_OptionDialog.layout";
    EXPECT_EQ(properties(main, "Vavadariri Quality ComboBox"),
              (std::vector<std::string>{"Style|ComboBoxStyle|Normal", "ToolTip|String|Processing quality"}));
    EXPECT_EQ(properties(main, "Vavadariri Skew SliderGroup"),
              (std::vector<std::string>{
                  "Label|String|Amplitude skew", "Label X Offset|Int|0", "Label Y Offset|Int|-21",
                  "Orientation|Orientation|Horizontal", "Readout X Offset|Int|0", "Readout Y Offset|Int|0",
                  "ToolTip|String|Increases vavadariri strength at low-level or high-level signals",
                  "Unit Label X Offset|Int|0", "Unit Label Y Offset|Int|0"}));
    EXPECT_EQ(properties(main, "Vavadariri Strength SliderGroup").at(3), "Min/Max Label Color|Color|0F0F0F.00");
    EXPECT_EQ(properties(options, "General Tab"), (std::vector<std::string>{"Style|TabStyle|Popover"}));
    EXPECT_EQ(properties(options, "Update Interval ComboBox"),
              (std::vector<std::string>{"Style|ComboBoxStyle|Popover"}));
    const std::vector<std::string> buttonSet = {
        "Caption Offset|Point|0, 0", "Enable Pre-rendered Caption Text|Bool|false", "Label Offset|Point|0, 0",
        "Label Text|String|", "Style|PushButtonStyle|Popover"};
    for (const char* button :
         {"Reset Button", "Delay Compensation Button", "View Buffers Button", "Host Sync Button", "Run Updater Button"})
        EXPECT_EQ(properties(options, button), buttonSet) << button;
}

} // namespace
