#include "ui/native/dragdrop/HostWindowDragDrop.h"

#include "ui/native/dragdrop/DataTypes.h"
#include "ui/native/dragdrop/DropTargetRegistry.h"

namespace UI::Native {

HostWindowDragDrop::~HostWindowDragDrop()
{
    if (m_dropTarget)
        m_dropTarget->Detach();
    if (m_registered)
        RevokeDragDrop(m_registeredWindow);
}

HostWindowDropTarget& HostWindowDragDrop::GetDropTarget()
{
    if (m_dropTarget)
        return *m_dropTarget;
    InitDataTypeFormatTable();
    InitDataTypePrefix();
    m_dropTarget = std::make_shared<HostWindowDropTarget>(*this);
    const NativeWindow window = m_window.GetDragDropNativeWindow();
    const HResult result = RegisterDragDrop(window, m_dropTarget);
    if (result == Ole::kOk) {
        m_registered = true;
        m_registeredWindow = window;
    } else {
        ReportDragDropDiagnostic(String(kRegisterFailedText).Arg(Ole::HexCode(result)));
    }
    return *m_dropTarget;
}

void HostWindowDragDrop::AcceptFileDrops()
{
    m_acceptsFiles = true;
    GetDropTarget().AddAcceptedType(String(kFilePathsType));
}

void HostWindowDragDrop::SetAcceptedDragTypes(const std::set<String>& types)
{
    HostWindowDropTarget& target = GetDropTarget();
    target.ClearAcceptedTypes();
    for (const String& type : types)
        target.AddAcceptedType(type);
    if (m_acceptsFiles)
        target.AddAcceptedType(String(kFilePathsType));
}

HResult HostWindowDragDrop::StartDrag(const String& path)
{
    DragLoop* loop = m_window.GetDragLoop();
    return loop ? HostWindowDropSource().StartFileDrag(path, *loop) : Ole::kDragCancel;
}

HResult HostWindowDragDrop::StartDataDrag(const DragData& package)
{
    DragLoop* loop = m_window.GetDragLoop();
    return loop ? StartDragOperation(HostWindowDropSource(), package, *loop) : Ole::kDragCancel;
}

} // namespace UI::Native
