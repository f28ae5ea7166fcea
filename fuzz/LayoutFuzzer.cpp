// Layout files, applied to the product's editor as an override folder or a saved layout would be: in
// the editor open on the headless screen, the input is loaded as the layout of its top-level windows,
// the editor paints, the tree is saved as a layout, and the built-in layout is put back and painted.

#include "FuzzInstance.h"
#include "FuzzSupport.h"

#include "Canvas/UI/LayoutFile.h"
#include "plugincore/DSPFrame.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/Plugin.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <filesystem>

namespace {

constexpr const char* kLayoutPath = "UI/Layout/Layout_MainWindow.layout";
constexpr const char* kSavedPath = "UI/Layout/Saved.layout";
constexpr std::uint32_t kInputsPerOpening = 200;

std::int32_t Editor(const Fuzz::Instance& instance, std::uint32_t subOpcode)
{
    EditorBlock block{};
    block.subOpcode = subOpcode;
    block.width = 445;
    block.height = 240;
    return instance.Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, &block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static UI::HeadlessPlatformSupport* const platform = new UI::HeadlessPlatformSupport;
    static Fuzz::Instance* const instance = new Fuzz::Instance;
    static std::uint32_t inputs = 0;
    (void)platform;
    const std::filesystem::path folder = Fuzz::Sandbox() / "data" / "layouts";
    std::filesystem::create_directories(folder / "UI" / "Layout");
    Fuzz::WriteFile(folder / kLayoutPath, {data, size});
    const FilePath layouts = FilePath::AsDirectory(folder.c_str());

    // Opening the editor takes most of the time: it stays open for a run of inputs, each applied to the
    // built-in layout, and is opened afresh now and then so that windows a layout creates do not pile up.
    if (inputs++ % kInputsPerOpening == 0) {
        Editor(*instance, EditorSubOpcodes::kClose);
        Fuzz::Check(Editor(*instance, EditorSubOpcodes::kOpen) == PluginCoreResults::kDone, "the editor does not open");
    }
    UI::MainPluginWindow* editor = instance->GetPlugin().GetEditor();
    Fuzz::Check(editor && editor->GetFrame(), "the open editor has no frame");
    UI::Frame* frame = editor->GetFrame();
    UI::LayoutFile::Load(layouts, kLayoutPath, frame, nullptr);
    auto* host = dynamic_cast<UI::HeadlessHostWindow*>(editor->GetHostWindow());
    if (host)
        host->DispatchUpdate();
    UI::LayoutFile::Save(layouts, kSavedPath, frame, nullptr, UI::LayoutFile::RootFlags());
    Fuzz::Check(UI::LayoutFile::Load(FilePath(), kLayoutPath, frame, nullptr), "the built-in layout does not load");
    if (host)
        host->DispatchUpdate();
    return 0;
}
