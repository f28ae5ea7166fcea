// Preset files, read as the preset dialog reads them: the first byte chooses the file type (the
// product's, with a real DSP set that then applies the preset, or another module's, whose older
// formats go through that module's legacy importer) and whether the rest is the XML text or its
// compressed form (the target compresses it: its length and a zlib stream). A preset that reads is
// saved; loading the saved file and saving again gives the same bytes.

#include "FuzzSupport.h"

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "presets/PresetDSPSetInterface.h"
#include "presets/WxPresetFile.h"
#include "support/TestElementHost.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Preset::WxPresetFile;

// The product first; then modules with an importer of their own older format, and one without.
constexpr const char* kFileTypes[] = {
    WxPresetFile::kProductFileType, "ZEDelikavoz", "ZEVoxadenuvoz",     "ZESpectradenuvoz",
    "ZEChannelOpsMixavoz",          "ZEGainavoz",  "ZEDeconstructavoz", "ZEHumaravoz",
};

struct ProductRig
{
    ProductRig() { set.Setup(48000.0f, DSP::ChannelConfigs::kStereo); }
    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
};

std::unique_ptr<WxPresetFile> MakeFile(std::size_t type, DSP::DSPSet* set)
{
    return std::make_unique<WxPresetFile>(kFileTypes[type], type == 0 ? set : nullptr, nullptr,
                                          WxPresetFile::kProductPluginVersion, WxPresetFile::kProductPresetVersion,
                                          WxPresetFile::kProductLegacyPresetVersion,
                                          WxPresetFile::kProductLegacyPluginVersion);
}

FilePath PathOf(const std::filesystem::path& path)
{
    return FilePath(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ProductRig* const rig = new ProductRig;
    Fuzz::Reader input({data, size});
    const std::uint8_t mode = input.Byte();
    const std::size_t type = (mode & 0x7f) % std::size(kFileTypes);
    const Fuzz::Bytes rest = input.Rest();
    const std::filesystem::path folder = Fuzz::Sandbox() / "data";
    const std::filesystem::path in = folder / "In.xml";
    if (mode & 0x80)
        Fuzz::WriteFile(in, Fuzz::Compress(rest));
    else
        Fuzz::WriteFile(in, rest);

    const std::unique_ptr<WxPresetFile> file = MakeFile(type, &rig->set);
    if (!file->Load(PathOf(in)))
        return 0;
    if (type == 0)
        rig->set.GetPresetInterface()->ApplyPreset(file->GetContents());

    const std::filesystem::path once = folder / "Once.xml";
    const std::filesystem::path twice = folder / "Twice.xml";
    if (!file->SaveToFile(PathOf(once), file->GetContents(), false))
        return 0;
    const std::unique_ptr<WxPresetFile> reread = MakeFile(type, &rig->set);
    Fuzz::Check(static_cast<bool>(reread->Load(PathOf(once))), "a saved preset does not load");
    Fuzz::Check(static_cast<bool>(reread->SaveToFile(PathOf(twice), reread->GetContents(), false)),
                "a reloaded preset does not save");
    Fuzz::Check(Fuzz::ReadFile(once) == Fuzz::ReadFile(twice), "a saved preset saves differently once reloaded");
    return 0;
}
