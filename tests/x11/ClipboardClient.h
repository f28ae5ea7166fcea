#pragma once

// Another program on the tests' X server as far as CLIPBOARD goes: one that owns it and answers requests
// for it from a thread of its own (so that a program waiting for the answer gets it), and one that asks
// the owner for a target while the program under test runs its loop.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class ClipboardOwner
{
public:
    // offerUtf8 false: only STRING (Latin-1) is answered, as older programs do.
    ClipboardOwner(std::string bytes, bool offerUtf8 = true) : m_bytes(std::move(bytes)), m_offerUtf8(offerUtf8)
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    int Requests() const { return m_requests; }

private:
    void Serve()
    {
        while (!m_stop) {
            if (XPending(m_display) == 0) {
                pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
                ::poll(&fd, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionRequest)
                continue;
            ++m_requests;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.property = None;
            if (request.target == XA_STRING || (m_offerUtf8 && request.target == m_utf8)) {
                XChangeProperty(m_display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_bytes.data()),
                                static_cast<int>(m_bytes.size()));
                answer.xselection.property = request.property;
            }
            XSendEvent(m_display, request.requestor, False, NoEventMask, &answer);
            XFlush(m_display);
        }
    }

    std::string m_bytes;
    bool m_offerUtf8;
    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0;
    Atom m_utf8 = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// What a program asking CLIPBOARD's owner for a target gets.
struct ClipboardRead
{
    bool answered = false;
    Atom type = None;
    std::string bytes;
    std::vector<Atom> atoms;
};

// Asks on the reader's own connection; wait runs the program under test until its argument holds (or
// gives up), so that the owner can answer.
inline ClipboardRead ReadClipboard(Display* reader, const char* target,
                                   const std::function<bool(const std::function<bool()>&)>& wait)
{
    const Window window = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(reader, "CLIPBOARD", False);
    const Atom property = XInternAtom(reader, "TEST_READ", False);
    XConvertSelection(reader, clipboard, XInternAtom(reader, target, False), property, window, CurrentTime);
    XFlush(reader);
    XEvent event{};
    ClipboardRead read;
    const bool notified = wait([&] { return XCheckTypedWindowEvent(reader, window, SelectionNotify, &event) == True; });
    if (notified && event.xselection.property != None) {
        read.answered = true;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(reader, window, property, 0, 1 << 24, True, AnyPropertyType, &read.type, &format, &count,
                           &after, &data);
        if (format == 8)
            read.bytes.assign(reinterpret_cast<const char*>(data), count);
        if (format == 32)
            for (unsigned long i = 0; i < count; ++i)
                read.atoms.push_back(static_cast<Atom>(reinterpret_cast<const long*>(data)[i]));
        if (data)
            XFree(data);
    }
    XDestroyWindow(reader, window);
    XFlush(reader);
    return read;
}

} // namespace TestSupport
