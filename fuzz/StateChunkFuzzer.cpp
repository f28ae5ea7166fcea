// State chunks from the host, through the module's entry point into one instance. The first byte
// chooses: whether the rest is the chunk as the host passes it or the tree text, which the target
// wraps (its length and a zlib stream) so that the tree reader sees the mutations; and which restore
// runs (the current version, an older one, the versioned sub-opcode, or a restore followed by a
// processed block). A restore that succeeds must save a chunk that restores to the same chunk again.

#include "FuzzInstance.h"
#include "FuzzSupport.h"

#include <vector>

namespace {

void CheckRoundTrip(const Fuzz::Instance& instance)
{
    const std::vector<std::uint8_t> saved = instance.Save();
    Fuzz::Check(!saved.empty(), "a restored state does not save");
    Fuzz::Check(instance.Restore(saved, Fuzz::Instance::kStateVersion), "a saved state does not restore");
    Fuzz::Check(instance.Save() == saved, "a saved state restores to another state");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::Instance* const made = new Fuzz::Instance; // alive until the process ends
    Fuzz::Instance& instance = *made;
    Fuzz::Reader input({data, size});
    const std::uint8_t mode = input.Byte();
    const std::uint8_t versionByte = input.Byte();
    const Fuzz::Bytes rest = input.Rest();
    const std::vector<std::uint8_t> chunk =
        (mode & 1) ? Fuzz::Compress(rest) : std::vector<std::uint8_t>(rest.begin(), rest.end());
    switch ((mode >> 1) & 3) {
    case 0:
        if (instance.Restore(chunk, Fuzz::Instance::kStateVersion))
            CheckRoundTrip(instance);
        break;
    case 1:
        instance.Restore(chunk, versionByte % Fuzz::Instance::kStateVersion);
        break;
    case 2:
        instance.RestoreVersioned(chunk, static_cast<float>(versionByte) / 16.0f);
        break;
    default: {
        instance.Restore(chunk, Fuzz::Instance::kStateVersion);
        std::vector<float> left(256, 0.25f);
        std::vector<float> right(256, -0.25f);
        left[17] = 1.0f;
        instance.Process(left, right);
        break;
    }
    }
    return 0;
}
