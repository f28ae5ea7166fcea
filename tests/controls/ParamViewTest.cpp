#include "ControlsTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "Canvas/UI/Window.h"
#include "ui/controls/ParamView.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the gesture brackets it sees, in a record that outlives it.
struct GestureCount
{
    int begins = 0;
    int ends = 0;
};

class CountingFloatParam : public Controller::FloatParamMemory
{
public:
    explicit CountingFloatParam(std::shared_ptr<GestureCount> count, float value = 0.25f)
        : FloatParamMemory(value, {0.0f, 1.0f}, "dB"), m_count(std::move(count))
    {
    }

protected:
    void BeginGesture() override { ++m_count->begins; }
    void EndGesture() override { ++m_count->ends; }

private:
    std::shared_ptr<GestureCount> m_count;
};

// A control over a view of T that records its hooks.
template <typename T>
struct ViewControl : UI::Window, UI::ParamView<T>
{
    ViewControl(UI::Frame* frame, typename UI::ParamView<T>::ParamType* param)
        : Window(frame, nullptr, "Control"), UI::ParamView<T>(this, param)
    {
    }
    ViewControl(UI::Frame* frame, bool registerKeyPath)
        : Window(frame, nullptr, "Control"),
          UI::ParamView<T>(this, typename UI::ParamView<T>::Unbound{}, registerKeyPath)
    {
    }
    void OnParamChanged() override { ++rebinds; }
    void OnParamValueChanged(T value) override { values.push_back(value); }

    int rebinds = 0;
    std::vector<T> values;
};

// A canvas whose model answers the keys of a map, and "group" as a nested model.
struct ModelCanvas : UI::Canvas
{
    struct Group : Controller::KeyValueCoding
    {
        std::map<String, std::any> keys;
        std::any ValueForKey(const String& key) override
        {
            const auto found = keys.find(key);
            return found == keys.end() ? std::any() : found->second;
        }
    };
    std::map<String, std::any> keys;
    Group group;
    std::any ValueForKey(const String& key) override
    {
        if (key == String("group"))
            return static_cast<Controller::KeyValueCoding*>(&group);
        const auto found = keys.find(key);
        return found == keys.end() ? std::any() : found->second;
    }
};

struct ParamViewTest : ::testing::Test
{
    ModelCanvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{100, 50});
    UI::Frame& frame = host->GetFrame();
    std::shared_ptr<GestureCount> count = std::make_shared<GestureCount>();
};

TEST_F(ParamViewTest, UnboundViewsHaveAPrivateParameterWithItsInitialValues)
{
    auto* f = new ViewControl<float>(&frame, nullptr);
    EXPECT_TRUE(f->IsBoundToOwnDefault());
    EXPECT_EQ(f->GetParam()->LoadValue(), 0.0f);
    EXPECT_EQ(f->GetParam()->GetDefault(), 0.0f);
    EXPECT_EQ(f->GetParam()->GetRange(), (value_range<float>{0.0f, 1.0f}));
    EXPECT_EQ(f->rebinds, 0) << "no hook reaches the control while the view is being built";

    auto* u = new ViewControl<unsigned int>(&frame, true);
    EXPECT_EQ(u->GetParam()->LoadValue(), 0u);
    EXPECT_EQ(u->GetParam()->GetRange(), (value_range<unsigned int>{0, 0}));
    EXPECT_EQ(u->GetParam()->GetDefault(), 0u);
    EXPECT_TRUE(u->GetStringProperty("Controller Key Path").IsPresent());

    auto* b = new ViewControl<bool>(&frame, false);
    EXPECT_FALSE(b->GetParam()->LoadValue());
    EXPECT_FALSE(b->GetParam()->GetDefault());
    EXPECT_FALSE(b->GetStringProperty("Controller Key Path").IsPresent()) << "registered only when asked";
}

TEST_F(ParamViewTest, RebindingReplacesThePrivateParameterAndFollowsValues)
{
    auto* view = new ViewControl<float>(&frame, nullptr);
    view->GetParam()->SetValue(0.7f);
    CountingFloatParam outside(count, 0.4f);
    view->SetParam(&outside);
    EXPECT_FALSE(view->IsBoundToOwnDefault());
    EXPECT_EQ(view->rebinds, 1);
    EXPECT_EQ(view->values.back(), 0.4f) << "the new value is shown at once";
    outside.SetValue(0.9f);
    EXPECT_EQ(view->values.back(), 0.9f);

    view->SetParam(nullptr);
    EXPECT_TRUE(view->IsBoundToOwnDefault());
    EXPECT_EQ(view->GetParam()->LoadValue(), 0.0f) << "a fresh private parameter, not the one shown before";
    const std::size_t shown = view->values.size();
    outside.SetValue(0.1f);
    EXPECT_EQ(view->values.size(), shown) << "the old parameter no longer reaches the view";

    EXPECT_EQ(view->GetControllers({}), (std::vector<Object*>{view->GetParam()}));
    delete view;
    outside.SetValue(0.3f);
}

TEST_F(ParamViewTest, KeyPathPropertyBindsTheParameterItNames)
{
    Controller::FloatParamMemory gain(0.5f, {0.0f, 1.0f}, "dB");
    Controller::FloatParamMemory nested(0.2f, {0.0f, 1.0f}, "");
    canvas.keys[String("gain")] = static_cast<Controller::FloatParam*>(&gain);
    canvas.group.keys[String("mix")] = static_cast<Controller::FloatParam*>(&nested);

    auto* view = new ViewControl<float>(&frame, nullptr);
    EXPECT_EQ(*view->GetRequiredValueType("Controller Key Path"), String("Controller::FloatParam*"));
    view->SetStringProperty("Controller Key Path", "gain");
    EXPECT_EQ(view->GetParam(), &gain);
    view->SetStringProperty("Controller Key Path", "group.mix");
    EXPECT_EQ(view->GetParam(), &nested);
    view->SetStringProperty("Controller Key Path", "missing");
    EXPECT_EQ(view->GetParam(), &nested) << "a path that finds nothing leaves the binding";
    view->SetStringProperty("Controller Key Path", "");
    EXPECT_EQ(view->GetParam(), &nested);

    auto* toggle = new ViewControl<bool>(&frame, true);
    toggle->SetStringProperty("Controller Key Path", "gain");
    EXPECT_TRUE(toggle->IsBoundToOwnDefault()) << "a float parameter does not bind a bool view";

    canvas.keys[String("none")] = static_cast<Controller::FloatParam*>(nullptr);
    view->SetStringProperty("Controller Key Path", "none");
    EXPECT_TRUE(view->IsBoundToOwnDefault()) << "a null parameter of the right type unbinds";

    view->SetStringProperty("Controller Key Path", "gain");
    view->SetParamClearingKeyPath(&nested);
    EXPECT_EQ(view->GetParam(), &nested);
    const checked_value<String> cleared = view->GetStringProperty("Controller Key Path");
    ASSERT_TRUE(cleared.IsPresent());
    EXPECT_TRUE(cleared->IsNull());
}

TEST_F(ParamViewTest, APrefixMakesASecondKeyPathProperty)
{
    Controller::FloatParamMemory gain(0.5f, {0.0f, 1.0f}, "dB");
    canvas.keys[String("gain")] = static_cast<Controller::FloatParam*>(&gain);
    auto* view = new ViewControl<float>(&frame, nullptr);
    view->SetKeyPathPropertyPrefix("Readout ");
    EXPECT_TRUE(view->GetStringProperty("Readout Controller Key Path").IsPresent());
    EXPECT_TRUE(view->GetStringProperty("Controller Key Path").IsPresent());
    view->SetStringProperty("Readout Controller Key Path", "gain");
    EXPECT_EQ(view->GetParam(), &gain);
}

TEST_F(ParamViewTest, AGrabHoldsOneGestureForAWholeDrag)
{
    CountingFloatParam param(count);
    auto* view = new ViewControl<float>(&frame, &param);
    param.SetValue(0.3f);
    EXPECT_EQ(count->begins, 1);
    EXPECT_EQ(count->ends, 1) << "a single store brackets itself";

    view->GrabParam();
    EXPECT_TRUE(param.IsGestureOpen());
    param.SetValue(0.4f);
    param.SetValue(0.5f);
    EXPECT_EQ(count->begins, 2);
    EXPECT_EQ(count->ends, 1) << "stores inside a grab open no gesture of their own";
    view->ReleaseParam();
    EXPECT_EQ(count->ends, 2);
    EXPECT_FALSE(param.IsGestureOpen());

    view->GrabParam();
    view->GrabParam();
    EXPECT_EQ(count->begins, 4) << "a second grab begins before the first ends";
    EXPECT_EQ(count->ends, 3);
    view->ReleaseParam();
}

TEST_F(ParamViewTest, RebindingDuringADragEndsTheOldGesture)
{
    CountingFloatParam first(count);
    auto other = std::make_shared<GestureCount>();
    CountingFloatParam second(other);
    auto* view = new ViewControl<float>(&frame, &first);
    view->GrabParam();
    view->SetParam(&second);
    EXPECT_EQ(count->ends, 1);
    EXPECT_FALSE(first.IsGestureOpen());
    EXPECT_FALSE(second.IsGestureOpen());
    EXPECT_EQ(other->begins, 0);
    EXPECT_FALSE(view->HoldsGrab());
}

TEST_F(ParamViewTest, ADestroyedParameterIsDroppedEvenDuringAGrab)
{
    auto* view = new ViewControl<float>(&frame, nullptr);
    auto param = std::make_unique<CountingFloatParam>(count, 0.6f);
    view->SetParam(param.get());
    view->GrabParam();
    const int rebinds = view->rebinds;
    param.reset();
    EXPECT_TRUE(view->IsBoundToOwnDefault()) << "no pointer to the dead parameter is kept";
    EXPECT_EQ(view->rebinds, rebinds + 1);
    EXPECT_EQ(view->values.back(), 0.0f);
    view->ReleaseParam();
    EXPECT_EQ(count->ends, 0) << "no gesture is ended on the dead parameter";
    view->GetParam()->SetValue(0.5f);
    EXPECT_EQ(view->values.back(), 0.5f);
    EXPECT_EQ(view->GetControllers({}), (std::vector<Object*>{view->GetParam()}));

    auto other = std::make_unique<CountingFloatParam>(count);
    view->SetParam(other.get());
    view->GrabParam();
    delete view;
    EXPECT_EQ(count->ends, 1) << "destroying the view ends its gesture";
    EXPECT_FALSE(other->IsGestureOpen());
}

TEST_F(ParamViewTest, EnumAndBoolViewsFollowTheirParameters)
{
    Controller::EnumParamMemory mode(1, value_range<unsigned int>{0, 3});
    auto* view = new ViewControl<unsigned int>(&frame, &mode);
    mode.SetValue(3);
    EXPECT_EQ(view->values, (std::vector<unsigned int>{3})) << "construction reaches only the base hooks";
    Controller::BoolParamMemory on(true);
    auto* toggle = new ViewControl<bool>(&frame, &on);
    on.SetValue(false);
    EXPECT_EQ(toggle->values, (std::vector<bool>{false}));
    toggle->SyncFromParam();
    EXPECT_EQ(toggle->rebinds, 1);
    EXPECT_EQ(toggle->values.back(), false);
}

} // namespace
