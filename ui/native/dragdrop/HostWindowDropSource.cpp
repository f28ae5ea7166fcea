#include "ui/native/dragdrop/HostWindowDropSource.h"

#include "ui/native/dragdrop/DataTypes.h"
#include "ui/native/dragdrop/DragSession.h"

#include "qvbase/util/FilePath.h"

namespace UI::Native {

namespace {

// A loop that returns with the drag still running has cancelled it.
HResult RunDragSession(std::shared_ptr<const DataObject> data, const HostWindowDropSource& source,
                       std::optional<DragImage> image, DragLoop& loop)
{
    DragSession session(std::move(data), source, DragInfo::kEffectCopy, std::move(image));
    loop.Run(session);
    session.Cancel();
    return session.GetResult();
}

} // namespace

HResult HostWindowDropSource::QueryContinueDrag(bool escapePressed, std::uint32_t keyState) const
{
    if (escapePressed)
        return Ole::kDragCancel;
    if (!(keyState & Ole::kKeyLeftButton))
        return Ole::kDragDrop;
    return Ole::kOk;
}

HResult HostWindowDropSource::StartFileDrag(const String& path, DragLoop& loop) const
{
    auto data = std::make_shared<DataObject>();
    data->Append(MakeFileListEntry({FilePath(path).ToNativeString()}));
    return RunDragSession(std::move(data), *this, std::nullopt, loop);
}

std::shared_ptr<DataObject> MakePackageDataObject(const DragData& package)
{
    auto data = std::make_shared<DataObject>();
    for (const String& type : package.GetTypes()) {
        const auto text = package.textProviders.find(type);
        if (text != package.textProviders.end()) {
            data->Append(MakeTextEntry(type, text->second ? text->second() : String("")));
            continue;
        }
        std::vector<char> bytes;
        const auto& provider = package.byteProviders.at(type);
        if (provider)
            provider(bytes);
        data->Append(MakeByteEntry(type, bytes));
    }
    return data;
}

std::optional<DragImage> MakeDragImage(const DragData& package)
{
    if (!package.dragImage)
        return std::nullopt;
    const DIBits& image = *package.dragImage;
    return DragImage{{image.GetWidth(), image.GetHeight()}, package.hotSpot, 0, image.Clone()};
}

HResult StartDragOperation(const HostWindowDropSource& source, const DragData& package, DragLoop& loop)
{
    return RunDragSession(MakePackageDataObject(package), source, MakeDragImage(package), loop);
}

} // namespace UI::Native
