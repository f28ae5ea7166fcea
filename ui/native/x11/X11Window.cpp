#include "ui/native/x11/X11Window.h"

#include "ui/native/x11/X11KeyMap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace UI::Native::X11 {

namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask |
                            PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;

struct ButtonBit
{
    unsigned int stateMask;
    unsigned int button; // 0: a modifier
    std::uint32_t flag;
};

constexpr ButtonBit kButtonBits[] = {
    {Button1Mask, Button1, NativeEvent::kLeftButton},
    {Button2Mask, Button2, NativeEvent::kMiddleButton},
    {Button3Mask, Button3, NativeEvent::kRightButton},
    {ControlMask, 0, NativeEvent::kControl},
    {ShiftMask, 0, NativeEvent::kShift},
    {Mod1Mask, 0, NativeEvent::kAlt},
};

std::uint32_t MouseFlags(unsigned int state)
{
    std::uint32_t flags = 0;
    for (const ButtonBit& bit : kButtonBits) {
        if (state & bit.stateMask)
            flags |= bit.flag;
    }
    return flags;
}

std::uint32_t ButtonFlag(unsigned int button)
{
    for (const ButtonBit& bit : kButtonBits) {
        if (bit.button != 0 && bit.button == button)
            return bit.flag;
    }
    return 0;
}

// A pointer event at a client point, with the flags of the server's button and modifier state (a
// mouse record is a move until its type is set).
NativeEvent PointerRecord(NativeEvent::Kind kind, int x, int y, unsigned int state, Time time)
{
    NativeEvent record;
    record.kind = kind;
    record.mouseType = NativeEvent::kMouseMove;
    record.point = {x, y};
    record.flags = MouseFlags(state);
    record.time = static_cast<std::uint32_t>(time);
    return record;
}

// A colour byte in the bits of a visual's channel mask.
unsigned long ScaleToMask(std::uint32_t byte, unsigned long mask)
{
    return byte * mask / 0xFF & mask;
}

// The server's pixels are the surface's words when the visual is 24-bit red-green-blue in 32-bit pixels.
bool SharesSurfaceLayout(const XImage& image)
{
    return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
           image.blue_mask == 0xFF && image.byte_order == LSBFirst;
}

// The UTF-16 units a key press types: Latin-1 text from the keymap, or the code point of a Unicode key
// symbol. Delete types nothing.
std::vector<std::uint32_t> TypedUnits(XKeyEvent& key)
{
    std::vector<std::uint32_t> units;
    char text[16] = {};
    KeySym typed = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte != 0x7F)
            units.push_back(byte);
    }
    constexpr KeySym kUnicodeKeySyms = 0x01000000;
    if (length > 0 || typed < kUnicodeKeySyms + 0x100 || typed > kUnicodeKeySyms + 0x10FFFF)
        return units;
    const auto codePoint = static_cast<std::uint32_t>(typed - kUnicodeKeySyms);
    if (codePoint < 0x10000) {
        units.push_back(codePoint);
    } else {
        units.push_back(0xD800 + ((codePoint - 0x10000) >> 10));
        units.push_back(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
    return units;
}

// WM_CLASS (the program's name, class "Vendaro"), the machine and _NET_WM_PID, by which window managers
// and task lists group the window with its program and can end an unresponsive one.
void SetClientIdentity(Connection& connection, ::Window window)
{
    ::Display* display = connection.GetDisplay();
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    if (name.empty())
        name = "vendaro";
    std::string className = "Vendaro";
    XClassHint hint{name.data(), className.data()};
    XSetClassHint(display, window, &hint);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != 0) {
        XTextProperty machine{};
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display, window, connection.GetAtom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::Create(std::shared_ptr<Connection> connection, const Options& options,
                                                   Handler handler)
{
    if (!connection || (options.kind == Kind::Child && options.parent == 0))
        return nullptr;
    ::Display* display = connection->GetDisplay();
    connection->SyncAndTakeError();
    const ::Window parent = options.kind == Kind::Child ? options.parent : connection->GetRoot();
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEventMask;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.override_redirect = options.kind == Kind::Popup ? True : False;
    const unsigned int width = static_cast<unsigned int>(std::max(options.rect.Width(), 1));
    const unsigned int height = static_cast<unsigned int>(std::max(options.rect.Height(), 1));
    // A child shares the parent's depth and visual: the host may use any.
    const ::Window window = XCreateWindow(display, parent, options.rect.left, options.rect.top, width, height, 0,
                                          CopyFromParent, InputOutput, CopyFromParent,
                                          CWEventMask | CWBackPixmap | CWBorderPixel | CWOverrideRedirect, &attributes);
    if (connection->SyncAndTakeError() != 0 || window == 0) {
        if (window != 0) {
            XDestroyWindow(display, window);
            connection->SyncAndTakeError();
        }
        return nullptr;
    }
    int shapeEvent = 0;
    int shapeError = 0;
    if (options.passesPointer && XShapeQueryExtension(display, &shapeEvent, &shapeError))
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    return std::unique_ptr<NativeWindow>(new NativeWindow(std::move(connection), window, options, std::move(handler)));
}

NativeWindow::NativeWindow(std::shared_ptr<Connection> connection, ::Window window, const Options& options,
                           Handler handler)
    : m_connection(std::move(connection)),
      m_display(m_connection->GetDisplay()),
      m_window(window),
      m_handler(std::move(handler)),
      m_rect(options.rect),
      m_allowShm(options.allowShm),
      m_clicks(m_connection->GetDoubleClickTime(), m_connection->GetDoubleClickBox())
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, m_window, &attributes);
    m_visual = attributes.visual;
    m_depth = attributes.depth;
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
    if (options.kind != Kind::Child) {
        Atom deleteWindow = m_connection->GetAtom("WM_DELETE_WINDOW");
        XSetWMProtocols(m_display, m_window, &deleteWindow, 1);
        const Atom windowType = m_connection->GetAtom("_NET_WM_WINDOW_TYPE");
        const char* typeName = options.kind == Kind::Popup  ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                               : options.kind == Kind::Tool ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                            : "_NET_WM_WINDOW_TYPE_NORMAL";
        const Atom type = m_connection->GetAtom(typeName);
        XChangeProperty(m_display, m_window, windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        if (options.parent != 0)
            XSetTransientForHint(m_display, m_window, options.parent);
        SetClientIdentity(*m_connection, m_window);
        SetTitle(options.title);
    }
    m_connection->Register(m_window, this);
}

NativeWindow::~NativeWindow()
{
    *m_alive = false;
    m_connection->Unregister(m_window);
    ReleaseImage();
    if (m_gc)
        XFreeGC(m_display, m_gc);
    XDestroyWindow(m_display, m_window);
    m_connection->SyncAndTakeError(); // a window the host already destroyed is no error of ours
}

void NativeWindow::Show()
{
    if (m_visible)
        return;
    XMapWindow(m_display, m_window);
    XFlush(m_display);
    m_visible = true;
}

void NativeWindow::Hide()
{
    if (!m_visible)
        return;
    XUnmapWindow(m_display, m_window);
    XFlush(m_display);
    m_visible = false;
}

void NativeWindow::SetRect(const Rect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    m_rect = rect;
    XMoveResizeWindow(m_display, m_window, rect.left, rect.top, static_cast<unsigned int>(rect.Width()),
                      static_cast<unsigned int>(rect.Height()));
    XFlush(m_display);
}

void NativeWindow::SetTitle(const String& title)
{
    const char* text = title.CStr() ? title.CStr() : "";
    XStoreName(m_display, m_window, text);
    XChangeProperty(m_display, m_window, m_connection->GetAtom("_NET_WM_NAME"), m_connection->GetAtom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

void NativeWindow::SetCursor(const Cursor& cursor)
{
    XDefineCursor(m_display, m_window, m_connection->GetCursor(cursor));
    XFlush(m_display);
}

void NativeWindow::TakeFocus()
{
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

bool NativeWindow::HasFocus() const
{
    return m_connection->GetFocus() == m_window;
}

Point NativeWindow::GetScreenOrigin() const
{
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(m_display, m_window, m_connection->GetRoot(), 0, 0, &x, &y, &child))
        return {};
    return {x, y};
}

// --- Presenting -------------------------------------------------------------------------------------

bool NativeWindow::EnsureImage(int width, int height)
{
    if (m_image && m_image->width >= width && m_image->height >= height)
        return true;
    width = std::max(width, m_image ? m_image->width : 0);
    height = std::max(height, m_image ? m_image->height : 0);
    // The old image's pixels stay shown until the new one is filled; an Expose before then shows black.
    ReleaseImage();
    if (m_allowShm && m_connection->HasShm()) {
        m_image = XShmCreateImage(m_display, m_visual, static_cast<unsigned int>(m_depth), ZPixmap, nullptr, &m_shmInfo,
                                  static_cast<unsigned int>(width), static_cast<unsigned int>(height));
        if (m_image) {
            m_shmInfo.shmid =
                shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
            if (m_shmInfo.shmid >= 0) {
                m_shmInfo.shmaddr = m_image->data = static_cast<char*>(shmat(m_shmInfo.shmid, nullptr, 0));
                m_shmInfo.readOnly = False;
                m_connection->SyncAndTakeError();
                const bool attached = m_shmInfo.shmaddr != reinterpret_cast<char*>(-1) &&
                                      XShmAttach(m_display, &m_shmInfo) && m_connection->SyncAndTakeError() == 0;
                // Removed now, freed when both sides detach.
                shmctl(m_shmInfo.shmid, IPC_RMID, nullptr);
                if (attached) {
                    m_shm = true;
                    std::memset(m_image->data, 0, static_cast<std::size_t>(m_image->bytes_per_line) * height);
                    return true;
                }
                if (m_shmInfo.shmaddr != reinterpret_cast<char*>(-1))
                    shmdt(m_shmInfo.shmaddr);
            }
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
        }
    }
    // Without shared memory (a remote server, or one without the extension): a client-side image.
    m_image = XCreateImage(m_display, m_visual, static_cast<unsigned int>(m_depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned int>(width), static_cast<unsigned int>(height), 32, 0);
    if (!m_image)
        return false;
    m_image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(m_image->bytes_per_line), height));
    if (!m_image->data) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    return true;
}

void NativeWindow::ReleaseImage()
{
    if (!m_image)
        return;
    if (m_shm) {
        XShmDetach(m_display, &m_shmInfo);
        XSync(m_display, False);
        shmdt(m_shmInfo.shmaddr);
        m_image->data = nullptr;
        m_shm = false;
    }
    XDestroyImage(m_image); // frees a client-side image's pixels too
    m_image = nullptr;
}

void NativeWindow::Present(const DIBits& surface, const std::vector<Rect>& rects, Point offset)
{
    const Rect bounds = surface.GetPixelBounds();
    if (!EnsureImage(surface.GetWidth() + std::max(offset.x, 0), surface.GetHeight() + std::max(offset.y, 0)))
        return;
    const bool sameLayout = SharesSurfaceLayout(*m_image);
    for (const Rect& wanted : rects) {
        const Rect source = Intersect(wanted, bounds);
        if (source.IsEmpty())
            continue;
        Rect target(source.left + offset.x, source.right + offset.x, source.top + offset.y, source.bottom + offset.y);
        target = Intersect(target, Rect(0, m_image->width - 1, 0, m_image->height - 1));
        if (target.IsEmpty())
            continue;
        for (int y = target.top; y <= target.bottom; ++y) {
            const std::uint32_t* row = surface.Row(y - offset.y) + (target.left - offset.x);
            char* out = m_image->data + static_cast<std::ptrdiff_t>(y) * m_image->bytes_per_line + target.left * 4;
            if (sameLayout && m_depth != 32) {
                std::memcpy(out, row, static_cast<std::size_t>(target.Width()) * 4);
                continue;
            }
            if (sameLayout) {
                // A visual with alpha shows the surface opaque, as a window without one does.
                auto* pixels = reinterpret_cast<std::uint32_t*>(out);
                for (int i = 0; i < target.Width(); ++i)
                    pixels[i] = row[i] | 0xFF000000u;
                continue;
            }
            for (int x = target.left; x <= target.right; ++x) {
                const std::uint32_t argb = row[x - target.left];
                XPutPixel(m_image, x, y,
                          ScaleToMask((argb >> 16) & 0xFF, m_image->red_mask) |
                              ScaleToMask((argb >> 8) & 0xFF, m_image->green_mask) |
                              ScaleToMask(argb & 0xFF, m_image->blue_mask));
            }
        }
        PutImage(target);
    }
    XFlush(m_display);
}

void NativeWindow::PutImage(const Rect& rect)
{
    const Rect clipped = Intersect(rect, Rect(0, m_image->width - 1, 0, m_image->height - 1));
    if (clipped.IsEmpty())
        return;
    const auto width = static_cast<unsigned int>(clipped.Width());
    const auto height = static_cast<unsigned int>(clipped.Height());
    if (m_shm) {
        XShmPutImage(m_display, m_window, m_gc, m_image, clipped.left, clipped.top, clipped.left, clipped.top, width,
                     height, False);
        // The next present writes into the same memory: let the server finish reading it first.
        XSync(m_display, False);
    } else {
        XPutImage(m_display, m_window, m_gc, m_image, clipped.left, clipped.top, clipped.left, clipped.top, width,
                  height);
    }
    ++m_putCount;
}

void Presenter::Present(const DIBits& surface, const std::vector<Rect>& rects, Point presentOffset, UI::NativeWindow,
                        NativeDeviceContext)
{
    m_window.Present(surface, rects, presentOffset);
}

// --- Events -----------------------------------------------------------------------------------------

void NativeWindow::Emit(const NativeEvent& event)
{
    if (m_handler)
        m_handler(event);
}

void NativeWindow::HandleEvent(const XEvent& event)
{
    NativeEvent record;
    switch (event.type) {
    case Expose:
        // Shown again from the last image; the frame is not asked to paint.
        if (m_image)
            PutImage(Rect(event.xexpose.x, event.xexpose.x + event.xexpose.width - 1, event.xexpose.y,
                          event.xexpose.y + event.xexpose.height - 1));
        if (event.xexpose.count == 0)
            XFlush(m_display);
        return;
    case ConfigureNotify:
        record.kind = NativeEvent::Kind::Configure;
        record.rect = Rect(event.xconfigure.x, event.xconfigure.x + event.xconfigure.width - 1, event.xconfigure.y,
                           event.xconfigure.y + event.xconfigure.height - 1);
        m_rect = record.rect;
        Emit(record);
        return;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.detail == NotifyPointer || event.xfocus.mode == NotifyGrab ||
            event.xfocus.mode == NotifyUngrab)
            return;
        record.kind = event.type == FocusIn ? NativeEvent::Kind::FocusGained : NativeEvent::Kind::FocusLost;
        Emit(record);
        return;
    case EnterNotify:
    case LeaveNotify:
        if (event.xcrossing.detail == NotifyInferior)
            return;
        Emit(PointerRecord(event.type == EnterNotify ? NativeEvent::Kind::MouseEnter : NativeEvent::Kind::MouseLeave,
                           event.xcrossing.x, event.xcrossing.y, event.xcrossing.state, event.xcrossing.time));
        return;
    case MotionNotify:
        Emit(PointerRecord(NativeEvent::Kind::Mouse, event.xmotion.x, event.xmotion.y, event.xmotion.state,
                           event.xmotion.time));
        return;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(event.xbutton, event.type == ButtonPress);
        return;
    case KeyPress:
    case KeyRelease:
        HandleKey(event.xkey, event.type == KeyPress);
        return;
    case ClientMessage:
        if (event.xclient.message_type == m_connection->GetAtom("WM_PROTOCOLS") && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == m_connection->GetAtom("WM_DELETE_WINDOW")) {
            record.kind = NativeEvent::Kind::CloseRequest;
            Emit(record);
        }
        return;
    case DestroyNotify:
        if (event.xdestroywindow.window == m_window) {
            record.kind = NativeEvent::Kind::Destroyed;
            Emit(record);
        }
        return;
    case MapNotify:
        m_visible = true;
        return;
    case UnmapNotify:
        m_visible = false;
        return;
    default:
        return;
    }
}

void NativeWindow::HandleButton(const XButtonEvent& button, bool press)
{
    NativeEvent record = PointerRecord(NativeEvent::Kind::Mouse, button.x, button.y, button.state, button.time);
    // X reports the state before the event; the GUI expects the buttons as they are after it.
    if (press)
        record.flags |= ButtonFlag(button.button);
    else
        record.flags &= ~ButtonFlag(button.button);
    switch (button.button) {
    case Button1:
    case Button3: {
        const bool left = button.button == Button1;
        if (press) {
            const bool isDouble = m_clicks.OnPress(static_cast<int>(button.button), record.point, record.time);
            record.mouseType = left ? (isDouble ? NativeEvent::kLeftDoubleClick : NativeEvent::kLeftDown)
                                    : (isDouble ? NativeEvent::kRightDoubleClick : NativeEvent::kRightDown);
        } else {
            record.mouseType = left ? NativeEvent::kLeftUp : NativeEvent::kRightUp;
        }
        break;
    }
    case Button4:
    case Button5:
        if (!press)
            return;
        record.mouseType = NativeEvent::kMouseWheel;
        record.extra = button.button == Button4 ? NativeEvent::kWheelDelta : -NativeEvent::kWheelDelta;
        break;
    default:
        // The middle and extra buttons are not reported; the middle one shows in the flags of others.
        return;
    }
    Emit(record);
}

void NativeWindow::HandleKey(XKeyEvent key, bool press)
{
    // The key without the modifiers' levels names the virtual key; on the keypad with Num Lock the
    // digits are the keys.
    KeySym keySym = XLookupKeysym(&key, 0);
    if (IsKeypadKey(keySym) && (key.state & Mod2Mask)) {
        const KeySym numeric = XLookupKeysym(&key, 1);
        if (numeric != NoSymbol)
            keySym = numeric;
    }
    NativeEvent record;
    record.kind = NativeEvent::Kind::Key;
    record.keyType = press ? NativeEvent::kKeyDown : NativeEvent::kKeyUp;
    record.keyCode = VirtualKeyFromKeySym(keySym);
    // A key-down or key-up carries its virtual key as the character byte, as the GUI's keys expect.
    record.character = static_cast<std::uint8_t>(record.keyCode & 0xFF);
    record.modifiers =
        (key.state & ShiftMask ? NativeEvent::kShift : 0) | (key.state & ControlMask ? NativeEvent::kControl : 0);
    record.time = static_cast<std::uint32_t>(key.time);
    if (!press) {
        m_keysDown.erase(key.keycode);
        if (record.keyCode != 0)
            Emit(record);
        return;
    }
    record.repeat = !m_keysDown.insert(key.keycode).second;
    const std::shared_ptr<bool> alive = m_alive;
    if (record.keyCode != 0)
        Emit(record);
    // The characters the key types, one event a UTF-16 unit as the system the GUI was made for sends
    // them: the unit as the code, its low byte as the character byte.
    for (const std::uint32_t unit : TypedUnits(key)) {
        if (!*alive)
            return;
        NativeEvent character = record;
        character.keyType = NativeEvent::kKeyChar;
        character.keyCode = unit;
        character.character = static_cast<std::uint8_t>(unit & 0xFF);
        Emit(character);
    }
}

} // namespace UI::Native::X11
