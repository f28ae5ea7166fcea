#pragma once

// A fixture base for the preset and settings popover tests: the popover host with an instance
// (DialogTest::InstanceFixture), a folder for the test's own files, scripted message boxes, file dialogs
// and in-line text edits, and the instance's parameters read and set as preset contents.

#include "DialogTestSupport.h"
#include "TempFolder.h"

#include "support/ScriptedMessageBoxes.h"

#include "plugincore/dspset/ProductDSPSet.h"
#include "presets/PresetDSPSetInterface.h"

#include "ui/controls/InlineTextEdit.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ScriptedFileDialogPresenter.h"

#include "qvbase/util/ConfigFile.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace DialogTesting {

struct EditorFixture : DialogTest::InstanceFixture
{
    EditorFixture()
    {
        UI::Native::SetFileDialogPresenter(fileDialogs);
        UI::SetInlineTextEditHook([this](const UI::InlineTextEditRequest&, String& text) {
            if (typedNames.empty())
                return false;
            text = String(typedNames.front().c_str());
            typedNames.pop_front();
            return true;
        });
    }
    ~EditorFixture() override
    {
        UI::SetInlineTextEditHook({});
        UI::Native::SetFileDialogPresenter(nullptr);
    }

    Util::ConfigFile& Settings() { return *plugin->GetSettings(); }
    fs::path DataFolder() const { return fs::path(plugin->GetApplicationDataFolder().ToNativeString().Bytes()); }
    bool PressKey(std::uint32_t key, std::uint32_t modifiers = 0)
    {
        return frame.OnKey(UI::Frame::kKeyDown, key, 0, modifiers, false);
    }

    // The screen's pixels of the rectangle after a full repaint.
    std::vector<std::uint32_t> Pixels(const UI::Rect& rect)
    {
        const UI::DIBits& screen = Render();
        std::vector<std::uint32_t> pixels;
        for (int y = rect.top; y <= rect.bottom; ++y)
            for (int x = rect.left; x <= rect.right; ++x)
                pixels.push_back(screen.GetPixel(x, y));
        return pixels;
    }
    // How many pixels of the rectangle differ from before after a full repaint.
    int RepaintedPixels(const UI::Rect& rect, const std::vector<std::uint32_t>& before)
    {
        const std::vector<std::uint32_t> after = Pixels(rect);
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        return changed;
    }

    // --- Parameters as preset contents ----------------------------------------------------------------
    Preset::PresetDSPInterfaceBase& PresetInterface() { return *plugin->GetDSPSet()->GetPresetInterface(); }
    Preset::PresetContents Current() { return PresetInterface().GetCurrentPreset(); }
    // Every parameter moved off its default where its range allows.
    void MoveEveryParameter()
    {
        Preset::PresetContents contents = PresetInterface().GetDefaultPreset();
        for (auto& [key, value] : contents.params) {
            if (auto* f = std::get_if<Preset::FloatParamValue>(&value))
                f->value = f->value * 0.5f + 1.25f;
            else if (auto* b = std::get_if<Preset::BoolParamValue>(&value))
                b->value = !b->value;
            else if (auto* e = std::get_if<Preset::EnumParamValue>(&value))
                e->value = e->value == 0 ? 1 : 0;
        }
        PresetInterface().ApplyPreset(contents);
    }
    void ApplyDefaults() { PresetInterface().ApplyPreset(PresetInterface().GetDefaultPreset()); }
    // The value of every parameter, by element and name, as text.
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
            values[key.elementName.Bytes() + "/" + key.paramName.Bytes()] = text;
        }
        return values;
    }

    TempFolder files;
    TestSupport::ScriptedMessageBoxes boxes;
    std::shared_ptr<UI::Native::ScriptedFileDialogPresenter> fileDialogs =
        std::make_shared<UI::Native::ScriptedFileDialogPresenter>();
    // What the user types into each in-line edit, in order; none left cancels the edit.
    std::deque<std::string> typedNames;
};

} // namespace DialogTesting
