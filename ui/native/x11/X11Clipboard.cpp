#include "ui/native/x11/X11Clipboard.h"

#include "qvbase/util/RunLoop.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>

#include <poll.h>

namespace UI::Native::X11 {

namespace {

// Room for the request's own fields beside the data.
constexpr long kRequestHeaderBytes = 64;

long MaxPropertyBytes(::Display* display)
{
    const long words = std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display));
    return words * 4 - kRequestHeaderBytes;
}

void PutLittleEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> MakeBmpFile(const std::vector<std::uint8_t>& bitmap)
{
    constexpr std::size_t kFileHeaderSize = 14;
    constexpr std::size_t kInfoHeaderSize = 40;
    if (bitmap.size() < kInfoHeaderSize)
        return {};
    std::vector<std::uint8_t> file(kFileHeaderSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLittleEndian32(file, 2, static_cast<std::uint32_t>(kFileHeaderSize + bitmap.size()));
    PutLittleEndian32(file, 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize));
    file.insert(file.end(), bitmap.begin(), bitmap.end());
    return file;
}

std::string Utf8ToLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
        } else if (length == 2 && i + 1 < text.size() && lead <= 0xC3) {
            out += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

ClipboardService::ClipboardService(Connection& connection)
    : m_connection(connection),
      m_display(connection.GetDisplay()),
      m_clipboard(connection.GetAtom("CLIPBOARD")),
      m_targets(connection.GetAtom("TARGETS")),
      m_utf8(connection.GetAtom("UTF8_STRING")),
      m_incr(connection.GetAtom("INCR")),
      m_transfer(connection.GetAtom("VENDARO_CLIPBOARD")),
      m_bmp(connection.GetAtom("image/bmp"))
{
    XSetWindowAttributes attributes{};
    m_window =
        XCreateWindow(m_display, connection.GetRoot(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    m_connection.Register(m_window, this);
    Util::Clipboard::InstallSystemClipboard(this);
}

ClipboardService::~ClipboardService()
{
    Util::Clipboard::RemoveSystemClipboard(this);
    ForgetSilentOwner();
    m_connection.Unregister(m_window);
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
}

void ClipboardService::Offer(const std::string& text, const std::vector<std::uint8_t>& bitmap)
{
    m_text = text;
    m_bmpFile = MakeBmpFile(bitmap);
    XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
    XFlush(m_display);
}

void ClipboardService::HandleEvent(const XEvent& event)
{
    if (event.type == SelectionRequest)
        Answer(event.xselectionrequest);
    else if (event.type == DestroyNotify && event.xdestroywindow.window == m_silentOwner)
        ForgetSilentOwner();
    else if (event.type == SelectionClear && event.xselectionclear.selection == m_clipboard) {
        m_text.clear();
        m_bmpFile.clear();
    }
}

Atom ClipboardService::Convert(::Window requestor, Atom target, Atom property)
{
    if (target == m_targets) {
        std::vector<Atom> targets{m_targets};
        if (!m_text.empty())
            targets.insert(targets.end(), {m_utf8, XA_STRING});
        if (!m_bmpFile.empty())
            targets.push_back(m_bmp);
        XChangeProperty(m_display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), static_cast<int>(targets.size()));
        return property;
    }
    std::string bytes;
    if (target == m_utf8 && !m_text.empty())
        bytes = m_text;
    else if (target == XA_STRING && !m_text.empty())
        bytes = Utf8ToLatin1(m_text);
    else if (target == m_bmp && !m_bmpFile.empty())
        bytes.assign(m_bmpFile.begin(), m_bmpFile.end());
    else
        return None;
    if (static_cast<long>(bytes.size()) > MaxPropertyBytes(m_display))
        return None;
    XChangeProperty(m_display, requestor, property, target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return property;
}

void ClipboardService::Answer(const XSelectionRequestEvent& request)
{
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = m_display;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Clients older than the convention name no property: the target stands for it.
    const Atom property = request.property == None ? request.target : request.property;
    const bool ours = request.selection == m_clipboard && request.owner == m_window;
    answer.property = ours ? Convert(request.requestor, request.target, property) : None;
    XEvent event{};
    event.xselection = answer;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &event);
    XFlush(m_display);
}

std::optional<std::string> ClipboardService::Request(Atom target, std::size_t maxSize)
{
    XDeleteProperty(m_display, m_window, m_transfer);
    XConvertSelection(m_display, m_clipboard, target, m_transfer, m_window, CurrentTime);
    XFlush(m_display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    XEvent event{};
    for (;;) {
        // An answer to an earlier request that timed out is not this one's.
        if (XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &event)) {
            if (event.xselection.target == target)
                break;
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ForgetSilentOwner();
            m_silentOwner = XGetSelectionOwner(m_display, m_clipboard);
            // Its end frees its id for another client's window: its DestroyNotify ends the silence.
            XSelectInput(m_display, m_silentOwner, StructureNotifyMask);
            m_connection.Register(m_silentOwner, this);
            return std::string();
        }
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
    if (event.xselection.property == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long words = static_cast<long>(maxSize / 4 + 1);
    if (XGetWindowProperty(m_display, m_window, m_transfer, 0, words, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        return std::string();
    std::string text;
    if (data && format == 8 && type != m_incr && after == 0 && count <= maxSize)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (type == m_incr)
        XDeleteProperty(m_display, m_window, m_transfer);
    return type == XA_STRING ? Latin1ToUtf8(text) : text;
}

void ClipboardService::ForgetSilentOwner()
{
    if (m_silentOwner)
        m_connection.Unregister(m_silentOwner);
    m_silentOwner = 0;
}

std::optional<std::string> ClipboardService::ReadForeign(std::size_t maxSize)
{
    const ::Window owner = XGetSelectionOwner(m_display, m_clipboard);
    if (owner == None || owner == m_window)
        return std::nullopt;
    // An owner that let a request time out is not asked again: each read would stall the editor.
    XEvent gone;
    if (m_silentOwner && XCheckTypedWindowEvent(m_display, m_silentOwner, DestroyNotify, &gone))
        ForgetSilentOwner();
    if (owner == m_silentOwner)
        return std::string();
    std::optional<std::string> text = Request(m_utf8, maxSize);
    if (!text)
        text = Request(XA_STRING, maxSize);
    // Events read while waiting are handed out at the next dispatch.
    RunLoop::Current()->Post([] {});
    return text ? std::move(*text) : std::string();
}

} // namespace UI::Native::X11
