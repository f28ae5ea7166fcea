#include "ui/native/dragdrop/HostWindowDropTarget.h"

#include "Canvas/UI/Frame.h"
#include "ui/native/dragdrop/DataTypes.h"
#include "ui/native/dragdrop/HostWindowDragDrop.h"

namespace UI::Native {

void HostWindowDropTarget::AddAcceptedType(const String& type)
{
    m_acceptedFormats.push_back(FormatEtcForType(type));
    m_acceptedTypes.insert(type);
}

void HostWindowDropTarget::ClearAcceptedTypes()
{
    m_acceptedFormats.clear();
    m_acceptedTypes.clear();
}

void HostWindowDropTarget::Detach()
{
    m_host = nullptr;
    m_dragInfo.reset();
}

Point HostWindowDropTarget::ToClient(Point screen) const
{
    return screen - m_host->GetWindow().GetClientScreenOrigin();
}

bool HostWindowDropTarget::OffersFiles() const
{
    return m_host->AcceptsFileDrops() && m_dragInfo && m_dragInfo->GetTypes().count(String(kFilePathsType)) > 0;
}

HResult HostWindowDropTarget::DragEnter(const std::shared_ptr<const DataObject>& data, std::uint32_t, Point point,
                                        std::int32_t* effect)
{
    if (!data || !effect)
        return Ole::kPointer;
    m_dragInfo.reset();
    if (!m_host) {
        *effect = DragInfo::kEffectNone;
        return Ole::kOk;
    }
    for (const FormatEtc& format : m_acceptedFormats) {
        if (data->QueryGetData(format) == Ole::kOk) {
            m_dragInfo = std::make_unique<DataObjectDragInfo>(data, *effect, m_acceptedTypes);
            break;
        }
    }
    std::int32_t granted = DragInfo::kEffectNone;
    Frame* frame = m_host->GetWindow().GetDragDropFrame();
    if (m_dragInfo) {
        std::int32_t taken = DragInfo::kEffectNone;
        if (frame && frame->OnDragEnter(ToClient(point), *m_dragInfo, taken))
            granted = taken;
        else if (OffersFiles())
            granted = DragInfo::kEffectCopy;
    }
    *effect = granted;
    return Ole::kOk;
}

HResult HostWindowDropTarget::DragOver(std::uint32_t, Point point, std::int32_t* effect)
{
    if (!effect)
        return Ole::kPointer;
    std::int32_t granted = DragInfo::kEffectNone;
    if (m_dragInfo) {
        m_dragInfo->SetAllowedEffects(*effect);
        Frame* frame = m_host->GetWindow().GetDragDropFrame();
        std::int32_t taken = DragInfo::kEffectNone;
        const Point client = ToClient(point);
        if (frame && frame->OnDragOver(client, *m_dragInfo, taken)) {
            granted = taken;
        } else if (OffersFiles()) {
            granted = DragInfo::kEffectCopy;
            m_host->FilesDraggedOver()(client);
        }
    }
    *effect = granted;
    return Ole::kOk;
}

HResult HostWindowDropTarget::DragLeave()
{
    if (m_dragInfo) {
        Frame* frame = m_host->GetWindow().GetDragDropFrame();
        if (!frame || !frame->OnDragLeave())
            m_host->FileDragLeft()();
    }
    m_dragInfo.reset();
    return Ole::kOk;
}

HResult HostWindowDropTarget::Drop(const std::shared_ptr<const DataObject>& data, std::uint32_t, Point point,
                                   std::int32_t* effect)
{
    if (!data || !effect)
        return Ole::kPointer;
    // A frame without a native window ignores input, drops included.
    Frame* frame = m_dragInfo ? m_host->GetWindow().GetDragDropFrame() : nullptr;
    if (!frame || !frame->GetNativeHandle()) {
        m_dragInfo.reset();
        *effect = DragInfo::kEffectNone;
        return Ole::kOk;
    }
    const std::unique_ptr<DataObjectDragInfo> info = std::move(m_dragInfo);
    info->SetAllowedEffects(*effect);
    bool taken = frame->OnDrop(ToClient(point), *info);
    if (!taken && m_host->AcceptsFileDrops()) {
        const HResult read = DropFiles(*data);
        if (read != Ole::kOk)
            return read;
        taken = true;
    }
    *effect = taken ? DragInfo::kEffectCopy : DragInfo::kEffectNone;
    return Ole::kOk;
}

HResult HostWindowDropTarget::DropFiles(const DataObject& data)
{
    Medium medium;
    const HResult result = data.GetData(FormatEtcForType(String(kFilePathsType)), medium);
    if (result != Ole::kOk) {
        ReportDragDropDiagnostic(String(DataObjectDragInfo::kGetDataFailedText).Arg(Ole::HexCode(result)));
        return Ole::kFail;
    }
    if (medium.tymed != Ole::kMediumGlobal || !medium.block)
        return Ole::kFail;
    const std::optional<std::vector<String>> names = ReadFileListBlock(*medium.block);
    const std::size_t count = names ? names->size() : 0;
    if (count == 0 || count > kMaxDroppedFiles) {
        ReportDragDropDiagnostic(String(kInvalidFileCountText).Arg(static_cast<std::uint64_t>(count)));
        return Ole::kFail;
    }
    m_host->FilesDropped()(*names);
    return Ole::kOk;
}

} // namespace UI::Native
