#pragma once

// UI::Native::X11::ClipboardService: the X CLIPBOARD selection of one connection, installed as the
// process's desktop clipboard (Util::Clipboard) while the connection lives. A copy makes an unmapped
// window of ours the selection's owner; other programs get TARGETS, UTF8_STRING and STRING (Latin-1,
// '?' for what it cannot hold) of a text, and image/bmp of a bitmap, as long as the connection is open. A text too
// large for one X request is refused rather than sent in pieces. A paste asks the program that owns the selection for
// UTF8_STRING, then STRING, and waits up to a second for its answer (an owner that lets that pass
// is not asked again); an answer sent in pieces (INCR)
// is taken as too large. UI thread of the connection.

#include "qvbase/util/Clipboard.h"
#include "ui/native/x11/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace UI::Native::X11 {

class ClipboardService : public EventSink, public Util::Clipboard::SystemClipboard
{
public:
    static constexpr int kAnswerTimeoutMs = 1000;

    explicit ClipboardService(Connection& connection);
    ~ClipboardService() override;
    ClipboardService(const ClipboardService&) = delete;
    ClipboardService& operator=(const ClipboardService&) = delete;

    void Offer(const std::string& text, const std::vector<std::uint8_t>& bitmap) override;
    std::optional<std::string> ReadForeign(std::size_t maxSize) override;
    void HandleEvent(const XEvent& event) override;

    ::Window GetWindow() const { return m_window; }

private:
    void Answer(const XSelectionRequestEvent& request);
    // The property the request was answered in, None when refused.
    Atom Convert(::Window requestor, Atom target, Atom property);
    std::optional<std::string> Request(Atom target, std::size_t maxSize);
    void ForgetSilentOwner();

    Connection& m_connection;
    ::Display* m_display;
    ::Window m_window = 0;
    Atom m_clipboard;
    Atom m_targets;
    Atom m_utf8;
    Atom m_incr;
    Atom m_transfer;
    Atom m_bmp;
    ::Window m_silentOwner = 0;
    std::string m_text;
    // A BMP file: the file header, then the bitmap block.
    std::vector<std::uint8_t> m_bmpFile;
};

// UTF-8 as Latin-1, '?' for every character above U+00FF; and back.
std::string Utf8ToLatin1(const std::string& text);
std::string Latin1ToUtf8(const std::string& text);
// A bitmap block (a 40-byte header, then the rows) as a BMP file; empty for a block shorter than its header.
std::vector<std::uint8_t> MakeBmpFile(const std::vector<std::uint8_t>& bitmap);

} // namespace UI::Native::X11
