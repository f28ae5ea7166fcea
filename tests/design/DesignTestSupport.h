#pragma once

// Helpers of the design tool tests: a headless screen with a scripted keyboard and text entry, a canvas
// on a settings database of its own, a 400 x 300 frame in a headless host window, and the frame's
// designer with the Design Aid it reports to; for the drawing tests a plain host on a dark background
// with the named fonts, windows that fill themselves with their colour, and where pictures go.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/FontSpec.h"
#include "ui/properties/NamedFonts.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DesignTest {

// Points the settings store at a database of its own for the fixture's lifetime.
class PrivateSettings
{
public:
    static constexpr const char* kVariable = "VENDARO_SETTINGS_DB";

    PrivateSettings()
    {
        if (const char* previous = std::getenv(kVariable))
            m_previous = previous;
        ::setenv(kVariable, (m_folder / "settings.sqlite3").c_str(), 1);
    }
    ~PrivateSettings()
    {
        if (m_previous)
            ::setenv(kVariable, m_previous->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    TempFolder m_folder;
    std::optional<std::string> m_previous;
};

namespace Keys {
constexpr std::uint32_t kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                        kDelete = 46, kF4 = 115;
} // namespace Keys

struct DesignFixture : ::testing::Test
{
    PrivateSettings settings;
    UI::HeadlessPlatformSupport platform;
    UI::Native::HeadlessMenuTextEntrySupport textEntry;
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;
    UI::Frame& frame;
    UI::Design& design;
    // Keeps the test's signal connections alive.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    explicit DesignFixture(UI::Size size = {400, 300})
        : host(std::make_unique<UI::HeadlessHostWindow>(canvas, size)),
          frame(host->GetFrame()),
          design(*static_cast<UI::Design*>(frame.GetDesign()))
    {
    }

    Util::ConfigFile& Store() { return *canvas.GetConfigFile(); }

    // Allows design mode through its gate, asks for it with the canvas toggle and lets the frame tick.
    void EnableDesign()
    {
        Store().SetBool(String(UI::Design::kEnableSetting), true);
        canvas.RefreshDesignGates();
        canvas.SetRuntimeDesign(true);
        Tick();
    }
    void Tick() { host->Advance(20); }

    UI::DesignAid& Aid() { return *design.GetDesignAid(); }
    std::string Info() { return design.GetDesignAid() ? Aid().GetInfoText().Bytes() : std::string(); }

    // The modifier keys as the platform reports them to the designer.
    void HoldKeys(bool ctrl, bool shift, bool alt)
    {
        UI::HeadlessPlatformSupport::KeyStates keys;
        keys.control = ctrl;
        keys.shift = shift;
        keys.alt = alt;
        platform.SetKeyStates(keys);
        host->SetModifierKeys(ctrl, shift, alt);
    }
    void ReleaseKeys() { HoldKeys(false, false, false); }

    // A key pressed through the host window, with the modifiers held only for this press.
    bool Press(std::uint32_t key, bool ctrl = false, bool shift = false, bool alt = false, bool repeat = false)
    {
        HoldKeys(ctrl, shift, alt);
        const bool taken = host->Key(UI::Frame::kKeyDown, key, 0, 0, repeat);
        host->Key(UI::Frame::kKeyUp, key, 0, 0, false);
        ReleaseKeys();
        return taken;
    }
    bool Press(char letter, bool ctrl = false, bool shift = false, bool alt = false)
    {
        return Press(static_cast<std::uint32_t>(letter), ctrl, shift, alt);
    }

    void Click(UI::Point point) { Drag(point, point); }
    // Left press at from, one move to to, release there.
    void Drag(UI::Point from, UI::Point to)
    {
        host->Mouse(UI::Frame::kLeftDown, from);
        if (to.x != from.x || to.y != from.y)
            host->Mouse(UI::Frame::kMouseMove, to);
        host->Mouse(UI::Frame::kLeftUp, to);
    }

    // A window of the frame at a parent-relative rectangle, made by code (dynamic: as the factory makes them).
    UI::Window* MakeWindow(const char* name, const UI::Rect& rect, UI::Window* parent = nullptr, bool dynamic = false)
    {
        auto* window = new UI::Window(&frame, parent, String(name));
        window->SetRect(rect.left, rect.top, rect.Width(), rect.Height());
        window->SetCreatedByFactory(dynamic);
        return window;
    }

    // A text entry that types text and presses Enter (or Escape when cancelled).
    void ScriptEntry(const std::string& text, bool cancel = false)
    {
        using Input = UI::Native::InlineEditInput;
        std::vector<Input> inputs;
        for (const char c : text) {
            Input in;
            in.kind = Input::Kind::Character;
            in.key = static_cast<std::uint8_t>(c);
            inputs.push_back(in);
        }
        Input end;
        end.kind = Input::Kind::KeyDown;
        end.key = cancel ? Keys::kEscape : Keys::kEnter;
        inputs.push_back(end);
        textEntry.ScriptEdit(std::move(inputs));
    }

    static std::vector<UI::Rect> AbsoluteRects(const std::vector<UI::Window*>& windows)
    {
        std::vector<UI::Rect> rects;
        for (const UI::Window* window : windows)
            rects.push_back(window->GetAbsoluteRect());
        return rects;
    }
};

inline constexpr std::uint32_t kBackground = 0xFF202020u;

// Fills the canvas's font table with the named fonts, as the plug-in window does.
inline void UseNamedFonts(UI::Canvas& canvas)
{
    UI::RegisterNamedFonts([&canvas](int id, const UI::NamedFontDescription& description) {
        canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
    });
}

class FilledWindow : public UI::Window
{
public:
    FilledWindow(UI::Frame* frame, UI::Window* parent, const char* name, UI::Rect rect,
                 std::uint32_t colour = 0xFF406080u)
        : Window(frame, parent, String(name))
    {
        SetRect(rect.left, rect.top, rect.Width(), rect.Height());
        SetColor(colour);
    }
    void Draw(UI::DrawContext& context) override
    {
        context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, GetColor(), 255);
        Window::Draw(context);
    }
};

// Where a person can look at a picture: $VENDARO_PICTURES_DIR when set, else the temporary folder.
inline std::filesystem::path PicturePath(const std::string& name)
{
    const char* dir = std::getenv("VENDARO_PICTURES_DIR");
    return std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / (name + ".png");
}

struct HostFixture : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;
    UI::Frame& frame;

    explicit HostFixture(UI::Size size = {200, 120})
        : host(std::make_unique<UI::HeadlessHostWindow>(canvas, size)), frame(host->GetFrame())
    {
        UseNamedFonts(canvas);
        frame.SetBackgroundColor(kBackground, true);
        frame.SetActive(true);
    }

    // Repaints the whole frame and answers its surface.
    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return *frame.GetDrawContext()->GetDIBSection();
    }

    // The whole surface as the clip, no translation: the state the frame's paint leaves for an overlay.
    UI::DrawContext& OverlayContext()
    {
        UI::DrawContext& context = *frame.GetDrawContext();
        context.SetTranslation({0, 0});
        context.SetClipRect(context.GetSurfaceBounds());
        return context;
    }

    std::uint32_t Pixel(int x, int y) { return frame.GetDrawContext()->GetDIBSection()->GetPixel(x, y) | 0xFF000000u; }
};

} // namespace DesignTest
