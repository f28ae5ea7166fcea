#include "ui/rodudod/StyledControls.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/WindowFactory.h"
#include "Canvas/UI/WindowStack.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/ContextMenu.h"
#include "ui/rodudod/EditBox.h"
#include "ui/rodudod/Gradients.h"
#include "ui/rodudod/ImageToggles.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/MultiText.h"
#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/PopoverBackground.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/RedirivScrubText.h"
#include "ui/rodudod/SimpleOverlay.h"
#include "ui/rodudod/RadioButton.h"
#include "ui/rodudod/ScrollBar.h"
#include "ui/rodudod/Slider.h"
#include "ui/rodudod/SliderGroup.h"
#include "ui/rodudod/SmallButtons.h"
#include "ui/rodudod/SnapSlider.h"
#include "ui/rodudod/Tab.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <typeinfo>

namespace UI::Rodudod {

namespace {

struct TypeEntry
{
    const char* typeName;
    WindowFactory::Creator creator;
    const std::type_info* type;
};

template <typename W>
TypeEntry Entry(const char* typeName)
{
    return {typeName,
            [](Frame* frame, Window* parent, const String& name) -> Window* { return new W(frame, parent, name); },
            &typeid(W)};
}

// The order in which the names are offered.
constexpr const char* kRegistrationOrder[] = {"Rodudod BackgroundTexture",
                                              "Rodudod Box",
                                              "Rodudod CheckBox",
                                              "Rodudod Group CheckBox",
                                              "Rodudod ComboBox",
                                              "Rodudod ControlBackground",
                                              "Rodudod DialogButtonGroup",
                                              "Rodudod EditBox",
                                              "Rodudod ExportFormatOnOffButton",
                                              "Rodudod GradientBackground",
                                              "Rodudod GradientOnOffButton",
                                              "Rodudod Label",
                                              "Rodudod LinkButton",
                                              "Rodudod ListBox",
                                              "Rodudod MouseOverButton",
                                              "Rodudod MultiText",
                                              "Rodudod MouseOverOnOffButton",
                                              "Rodudod OnOffPushButton",
                                              "Rodudod PopoverBackground",
                                              "Rodudod ProgressBar",
                                              "Rodudod PushButton",
                                              "Rodudod RadioButton",
                                              "Rodudod SearchEditBox",
                                              "Rodudod SimpleOverlay",
                                              "Rodudod Slider",
                                              "Rodudod SnapSlider",
                                              "Rodudod SliderGroup",
                                              "Rodudod SmallOnOffButton",
                                              "Rodudod SmallPushButton",
                                              "Rodudod Tab",
                                              "Rodudod TabView",
                                              "Rodudod XYMeterBackground",
                                              "Window",
                                              "Window Stack",
                                              "Rediriv Scrub Text",
                                              "Rodudod MoreOnOffButton"};

std::size_t OrderOf(const char* typeName)
{
    std::size_t i = 0;
    for (const char* name : kRegistrationOrder) {
        if (std::string_view(name) == typeName)
            return i;
        ++i;
    }
    return i;
}

// In registration order.
std::vector<TypeEntry> MakeTypeTable()
{
    std::vector<TypeEntry> table;
    table.push_back(Entry<BackgroundTexture>(BackgroundTexture::kTypeName));
    table.push_back(Entry<Box>(Box::kTypeName));
    table.push_back({CheckBox::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new CheckBox(frame, parent, name, String(""), nullptr, CheckBox::Options{});
                     },
                     &typeid(CheckBox)});
    table.push_back(Entry<GroupCheckBox>(GroupCheckBox::kTypeName));
    table.push_back(Entry<ComboBox>(ComboBox::kTypeName));
    table.push_back({ControlBackground::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new ControlBackground(frame, parent, name, 0, 0);
                     },
                     &typeid(ControlBackground)});
    table.push_back({DialogButtonGroup::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new DialogButtonGroup(frame, parent, name);
                     },
                     &typeid(DialogButtonGroup)});
    table.push_back(Entry<EditBox>(EditBox::kTypeName));
    table.push_back(Entry<GradientBackground>(GradientBackground::kTypeName));
    table.push_back(Entry<GradientOnOffButton>(GradientOnOffButton::kTypeName));
    table.push_back(Entry<LinkButton>(LinkButton::kTypeName));
    table.push_back(Entry<MouseOverButton>(MouseOverButton::kTypeName));
    table.push_back({ListBox::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new ListBox(frame, parent, name, 0);
                     },
                     &typeid(ListBox)});
    table.push_back({MultiText::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new MultiText(frame, parent, name, String(""), MultiText::Style::Normal);
                     },
                     &typeid(MultiText)});
    table.push_back({MouseOverOnOffButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new MouseOverOnOffButton(frame, parent, name, {}, nullptr, false);
                     },
                     &typeid(MouseOverOnOffButton)});
    table.push_back({OnOffPushButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new OnOffPushButton(frame, parent, name, String(""), nullptr, 0);
                     },
                     &typeid(OnOffPushButton)});
    table.push_back({PopoverBackground::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new PopoverBackground(frame, parent, name, PopoverBackground::ArrowStyle::None, 0);
                     },
                     &typeid(PopoverBackground)});
    table.push_back(Entry<ProgressBar>(ProgressBar::kTypeName));
    table.push_back({PushButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new PushButton(frame, parent, name, String(""), PushButton::Style::Light, 0);
                     },
                     &typeid(PushButton)});
    table.push_back(Entry<SearchEditBox>(SearchEditBox::kTypeName));
    table.push_back(Entry<SimpleOverlay>(SimpleOverlay::kTypeName));
    table.push_back({RadioButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new RadioButton(frame, parent, name, String(""), nullptr, 0, 0);
                     },
                     &typeid(RadioButton)});
    table.push_back({Slider::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new Slider(frame, parent, name, Slider::kHorizontal, Slider::kStandard, false);
                     },
                     &typeid(Slider)});
    table.push_back({SliderGroup::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new SliderGroup(frame, parent, name, String(""), 0, nullptr, 0);
                     },
                     &typeid(SliderGroup)});
    table.push_back({SmallOnOffButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new SmallOnOffButton(frame, parent, name, String(""), nullptr, 0);
                     },
                     &typeid(SmallOnOffButton)});
    table.push_back({SmallPushButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new SmallPushButton(frame, parent, name, String(""));
                     },
                     &typeid(SmallPushButton)});
    table.push_back({SnapSlider::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new SnapSlider(frame, parent, name, 0, {String(""), String("")}, nullptr);
                     },
                     &typeid(SnapSlider)});
    table.push_back(Entry<Tab>(Tab::kTypeName));
    table.push_back({TabView::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new TabView(frame, parent, name, 0);
                     },
                     &typeid(TabView)});
    table.push_back({ExportFormatOnOffButton::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new ExportFormatOnOffButton(frame, parent, name, {}, nullptr);
                     },
                     &typeid(ExportFormatOnOffButton)});
    table.push_back({Label::kTypeName,
                     [](Frame* frame, Window* parent, const String& name) -> Window* {
                         return new Label(frame, parent, name, String(""), Label::Style::Normal, false);
                     },
                     &typeid(Label)});
    table.push_back(Entry<XYMeterBackground>(XYMeterBackground::kTypeName));
    table.push_back(Entry<Window>("Window"));
    table.push_back(Entry<WindowStack>("Window Stack"));
    table.push_back(Entry<RedirivScrubText>(RedirivScrubText::kTypeName));
    table.push_back(Entry<MoreOnOffButton>(MoreOnOffButton::kTypeName));
    std::stable_sort(table.begin(), table.end(),
                     [](const TypeEntry& a, const TypeEntry& b) { return OrderOf(a.typeName) < OrderOf(b.typeName); });
    return table;
}

ControlKit MakeStyledKit()
{
    ControlKit::FocusIndicatorCreator focusIndicator = [](Frame* frame, Window* parent) -> Window* {
        return new FocusIndicator(frame, parent);
    };
    ControlKit::ScrollBarCreator scrollBar = [](Frame* frame, Window* parent, const String& name,
                                                int orientation) -> Window* {
        return new ScrollBar(frame, parent, name, orientation, ScrollBar::kLight);
    };
    ControlKit::ToolTipCreator toolTip = [](Frame* frame) -> Window* { return new ToolTip(frame); };
    ControlKit::PushButtonCreator pushButton = [](Frame* frame, Window* parent, const String& name,
                                                  const String& caption, const String&) -> Window* {
        return new PushButton(frame, parent, name, caption, PushButton::Style::Light, 0);
    };
    ControlKit::ComboBoxCreator comboBox = [](Frame* frame, Window* parent, const String& name, const String& label,
                                              const String&) -> Window* {
        return new ComboBox(frame, parent, name, label);
    };
    ControlKit::ComboBoxPopupCreator comboBoxPopup = &ComboBoxPopup::CreateForKit;
    ControlKit::CheckBoxCreator checkBox = [](Frame* frame, Window* parent, const String& name,
                                              const String& label) -> Window* {
        return new CheckBox(frame, parent, name, label, nullptr, CheckBox::Options{});
    };
    ControlKit::EditBoxCreator editBox = [](Frame* frame, Window* parent, const String& name,
                                            const String& text) -> Window* {
        return new EditBox(frame, parent, name, text);
    };
    ControlKit::SliderGroupCreator sliderGroup = [](Frame* frame, Window* parent, const String& name,
                                                    const String& label, int orientation,
                                                    Controller::Param<float>* param) -> Window* {
        return new SliderGroup(frame, parent, name, label, orientation, dynamic_cast<Controller::FloatParam*>(param),
                               0);
    };
    ControlKit kit;
    kit.SetFocusIndicatorCreator(focusIndicator)
        .SetToolTipCreator(toolTip)
        .SetPushButtonCreator(pushButton)
        .SetComboBoxCreator(comboBox)
        .SetComboBoxPopupCreator(comboBoxPopup)
        .SetScrollBarCreator(scrollBar)
        .SetCheckBoxCreator(checkBox)
        .SetEditBoxCreator(editBox)
        .SetSliderGroupCreator(sliderGroup);
    return kit;
}

} // namespace

void RegisterWindowTypes(WindowFactory& factory)
{
    for (TypeEntry& entry : MakeTypeTable())
        factory.Register(String(entry.typeName), std::move(entry.creator), *entry.type);
}

std::vector<String> GetWindowTypeNames()
{
    std::vector<String> names;
    for (const TypeEntry& entry : MakeTypeTable())
        names.emplace_back(entry.typeName);
    return names;
}

const ControlKit& GetControlKit()
{
    static const ControlKit kit = MakeStyledKit();
    return kit;
}

void InstallStyledControls(Canvas& canvas)
{
    const ControlKit& styled = GetControlKit();
    ControlKit& kit = canvas.GetControlKit();
    if (styled.HasFocusIndicatorCreator())
        kit.TakeFocusIndicatorFrom(styled);
    if (styled.HasScrollBarCreator())
        kit.TakeScrollBarFrom(styled);
    if (styled.HasComboBoxPopupCreator())
        kit.TakeComboBoxPopupFrom(styled);
    RegisterWindowTypes(canvas.GetWindowFactory());
}

} // namespace UI::Rodudod
