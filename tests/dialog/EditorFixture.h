#pragma once

// A fixture base for the popover tests: an instance created through the entry point with its editor open
// on the headless screen (animations off), in a folder of its own (TempFolderFixture), with scripted
// message boxes, file dialogs and in-line text edits. Also reads and sets the instance's parameters as
// preset contents.

#include "TempFolderFixture.h"

#include "plugincore/InstanceTesting.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHostCallback.h"

#include "plugincore/DSPFrame.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "presets/PresetDSPSetInterface.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/draw/FontSpec.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ScriptedFileDialogPresenter.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/properties/NamedFonts.h"
#include "ui/properties/Palette.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/RunLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace DialogTesting {

class EditorFixture : public TempFolderFixture
{
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &m_plugin, 44100.0f, 1);
        ASSERT_EQ(Call(PluginCoreOpcodes::kCreate, 0, nullptr, &info), 0);
        ASSERT_NE(m_plugin, nullptr);
        OpenEditor();
        UI::Native::SetFileDialogPresenter(m_fileDialogs);
        UI::SetInlineTextEditHook([this](const UI::InlineTextEditRequest&, String& text) {
            if (m_typedNames.empty())
                return false;
            text = String(m_typedNames.front().c_str());
            m_typedNames.pop_front();
            return true;
        });
    }
    void TearDown() override
    {
        UI::SetInlineTextEditHook({});
        UI::Native::SetFileDialogPresenter(nullptr);
        if (m_plugin) {
            CloseEditor();
            EXPECT_EQ(Call(PluginCoreOpcodes::kDestroy, 0, m_plugin, nullptr), 0);
        }
        UI::RunLoop::Current()->SetClock({});
        TempFolderFixture::TearDown();
    }

    static std::int32_t Call(std::int32_t opcode, std::int64_t context, void* instance, void* block)
    {
        return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, instance, block);
    }
    void OpenEditor()
    {
        EditorBlock block{};
        block.subOpcode = EditorSubOpcodes::kOpen;
        block.width = 445;
        block.height = 240;
        ASSERT_EQ(Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, m_plugin, &block),
                  PluginCoreResults::kDone);
        Frame().GetAnimator().SetAnimationsOn(false);
        // The fonts and colours the plug-in window gives its canvas.
        UI::Canvas& canvas = *m_plugin->GetCanvas();
        canvas.SetPalette(std::make_unique<UI::WXPalette>());
        UI::RegisterNamedFonts([&canvas](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
    }
    void CloseEditor()
    {
        EditorBlock block{};
        block.subOpcode = EditorSubOpcodes::kClose;
        EXPECT_EQ(Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, m_plugin, &block), 0);
    }
    UI::Frame& Frame() { return *m_plugin->GetEditor()->GetFrame(); }
    Util::ConfigFile& Settings() { return *m_plugin->GetSettings(); }
    bool PressKey(std::uint32_t key, std::uint32_t modifiers = 0)
    {
        return Frame().OnKey(UI::Frame::kKeyDown, key, 0, modifiers, false);
    }
    UI::HeadlessHostWindow& Host()
    {
        return *dynamic_cast<UI::HeadlessHostWindow*>(m_plugin->GetEditor()->GetHostWindow());
    }
    // Paints the whole editor and answers how many pixels of the rectangle differ from before.
    int RepaintedPixels(const UI::Rect& rect, const std::vector<std::uint32_t>& before)
    {
        const std::vector<std::uint32_t> after = Pixels(rect);
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        return changed;
    }
    std::vector<std::uint32_t> Pixels(const UI::Rect& rect)
    {
        Frame().RefreshAll();
        Host().DispatchUpdate();
        std::vector<std::uint32_t> pixels;
        for (int y = rect.top; y <= rect.bottom; ++y)
            for (int x = rect.left; x <= rect.right; ++x)
                pixels.push_back(Host().GetScreen().GetPixel(x, y));
        return pixels;
    }
    // Saves the editor's screen where a person can look at it ($VENDARO_PICTURES_DIR, else /tmp).
    void SavePicture(const std::string& name)
    {
        const char* dir = std::getenv("VENDARO_PICTURES_DIR");
        const fs::path folder = dir ? dir : fs::temp_directory_path();
        Frame().RefreshAll();
        Host().DispatchUpdate();
        Host().SaveScreenPNG((folder / (name + ".png")).string().c_str());
    }

    // --- Parameters as preset contents ----------------------------------------------------------------
    Preset::PresetDSPInterfaceBase& PresetInterface() { return *m_plugin->GetDSPSet()->GetPresetInterface(); }
    Preset::PresetContents Current() { return PresetInterface().GetCurrentPreset(); }
    // Every parameter moved off its default where its range allows.
    void MoveEveryParameter()
    {
        Preset::PresetContents contents = PresetInterface().GetDefaultPreset();
        for (auto& [key, value] : contents.params) {
            if (auto* f = std::get_if<Preset::FloatParamValue>(&value)) {
                f->value = f->value * 0.5f + 1.25f;
            } else if (auto* b = std::get_if<Preset::BoolParamValue>(&value)) {
                b->value = !b->value;
            } else if (auto* e = std::get_if<Preset::EnumParamValue>(&value)) {
                e->value = e->value == 0 ? 1 : 0;
            }
        }
        PresetInterface().ApplyPreset(contents);
    }
    void ApplyDefaults() { PresetInterface().ApplyPreset(PresetInterface().GetDefaultPreset()); }

    // The value of every parameter, in key order, as text.
    static std::map<std::string, std::string> Values(const Preset::PresetContents& contents)
    {
        std::map<std::string, std::string> values;
        for (const auto& [key, value] : contents.params) {
            std::string text;
            if (auto* f = std::get_if<Preset::FloatParamValue>(&value))
                text = std::to_string(f->value);
            else if (auto* b = std::get_if<Preset::BoolParamValue>(&value))
                text = b->value ? "on" : "off";
            else if (auto* e = std::get_if<Preset::EnumParamValue>(&value))
                text = std::to_string(e->value);
            values[std::string(key.elementName.View()) + "/" + std::string(key.paramName.View())] = text;
        }
        return values;
    }

    UI::HeadlessPlatformSupport m_platform;
    TestSupport::TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
    TestSupport::ScriptedMessageBoxes m_boxes;
    std::shared_ptr<UI::Native::ScriptedFileDialogPresenter> m_fileDialogs =
        std::make_shared<UI::Native::ScriptedFileDialogPresenter>();
    // What the user types into each in-line edit, in order; none left cancels the edit.
    std::deque<std::string> m_typedNames;
};

} // namespace DialogTesting
