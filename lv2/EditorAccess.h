#pragma once

// EditorAccess: what the bundle's editor reaches of a plug-in instance through the host's instance
// access (the instance handle is the plug-in object). Both binaries are built from this header; the
// editor calls only these virtual functions, so it needs no symbol of the plug-in's binary. Every
// function runs on the host's UI thread.

#include <cstdint>

namespace Lv2Bundle {

class EditorAccess
{
public:
    // Where the module's editor reports edits, by port: a gesture's begin and end and each value.
    class Listener
    {
    public:
        virtual void OnGesture(std::uint32_t port, bool begin) = 0;
        virtual void OnValue(std::uint32_t port, float value) = 0;

    protected:
        ~Listener() = default;
    };

    struct OpenedEditor
    {
        std::uint64_t window = 0; // 0: the editor did not open
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // Opens the module's editor as a child of parent at the size the module gives; edits go to
    // listener, from the calling thread only, until CloseEditor.
    virtual OpenedEditor OpenEditor(std::uint64_t parent, Listener& listener) = 0;
    virtual void CloseEditor() = 0;
    // Runs the module's due UI work; answers the milliseconds until the next (-1: none).
    virtual std::int32_t DispatchUIWork() = 0;

protected:
    ~EditorAccess() = default;
};

} // namespace Lv2Bundle
