#include "Canvas/UI/LayoutFile.h"

#include "CanvasTestSupport.h"
#include "util/TempFolder.h"

#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/WindowFactory.h"
#include "qvbase/util/EmbeddedResources.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using UI::LayoutRole;
using UI::Rect;
using UI::Window;
namespace LayoutFile = UI::LayoutFile;
namespace fs = std::filesystem;

constexpr const char* kLayoutFolder = "UI/Layout";

// The folder that holds the fixtures under their archive names.
fs::path FixtureFolder()
{
    const char* root = std::getenv("VENDARO_SOURCE_DIR");
    return fs::path(root ? root : ".") / "tests" / "data" / "canvas" / "layout";
}

// A window that logs, into a shared list, the metrics and property notifications it receives.
class LayoutProbe : public Window
{
public:
    LayoutProbe(UI::Frame* frame, Window* parent, const String& name, std::vector<std::string>* log = nullptr)
        : Window(frame, parent, name), m_log(log)
    {
    }

    void ApplyMetric(std::uint32_t number, std::int32_t value) override
    {
        Log("metric" + std::to_string(number) + "=" + std::to_string(value));
    }
    void OnPropertiesChanged() override { Log("properties"); }

    // Logs "<name>.<property>" whenever the property's changed signal fires.
    void Watch(const std::string& property)
    {
        Util::ConnectTrackedSlot(
            FindProperty(property.c_str())->Changed(), [this, property] { Log(property); }, *this);
    }

    void Log(const std::string& event)
    {
        if (m_log)
            m_log->push_back(std::string(GetName().IsEmpty() ? "" : GetName().CStr()) + "." + event);
    }

private:
    std::vector<std::string>* m_log;
};

// Another registered class, and a dialog, which layouts never write into another window's file.
class LayoutPanel : public Window
{
public:
    LayoutPanel(UI::Frame* frame, Window* parent, const String& name) : Window(frame, parent, name) {}
};

// Derived from a registered class, but not registered itself.
class LayoutPanelVariant : public LayoutPanel
{
public:
    using LayoutPanel::LayoutPanel;
};

class PopoverStandIn : public Window, public UI::Dialog::Marker
{
public:
    PopoverStandIn(UI::Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
    {
        SetLayoutRole(LayoutRole::Placed);
    }
};

struct LayoutFileTest : CanvasTest::HostFixture
{
    TempFolder temp;
    FilePath folder = FilePath::AsDirectory(temp.Path().string().c_str());

    LayoutFileTest()
    {
        canvas.GetWindowFactory().Register(
            "Layout Probe",
            [this](UI::Frame* f, Window* p, const String& n) -> Window* { return new LayoutProbe(f, p, n, &log); },
            typeid(LayoutProbe));
        canvas.GetWindowFactory().Register<LayoutPanel>("Layout Panel");
        fs::create_directories(temp.Path() / kLayoutFolder);
    }
    ~LayoutFileTest() override { Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath()); }

    LayoutProbe* Probe(Window* parent, const char* name, LayoutRole role = LayoutRole::Placed)
    {
        auto* w = new LayoutProbe(&frame, parent, name, &log);
        w->SetLayoutRole(role);
        return w;
    }

    static std::string RelativePath(const std::string& key)
    {
        return std::string(kLayoutFolder) + "/" + key + ".layout";
    }
    std::string DiskPath(const std::string& key) const { return temp / RelativePath(key); }

    // Writes the root element with the given content as the file of key in the temporary folder.
    void WriteLayout(const std::string& key, const std::string& content, const std::string& rootAttributes = "")
    {
        TempFolder::Write(DiskPath(key), "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<QvCanvasLayout-1" +
                                             rootAttributes + ">\n" + content + "\n</QvCanvasLayout-1>\n");
    }
    bool LoadInto(Window* window, const std::string& key)
    {
        return LayoutFile::Load(folder, RelativePath(key).c_str(), &frame, window);
    }
    bool SaveFrom(Window* window, const std::string& key, LayoutFile::RootFlags flags = {})
    {
        return LayoutFile::Save(folder, RelativePath(key).c_str(), &frame, window, flags);
    }
    std::string Saved(Window* window, LayoutFile::RootFlags flags = {})
    {
        EXPECT_TRUE(SaveFrom(window, "Out", flags));
        return TempFolder::Read(DiskPath("Out"));
    }
    static std::string Document(const std::vector<std::string>& lines)
    {
        std::string text = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n";
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    std::vector<std::string> FolderEntries(const fs::path& path) const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LayoutFileTest, RootTagIsFormatVersionOne)
{
    EXPECT_EQ(LayoutFile::GetRootTagName(), "QvCanvasLayout-1");
    LayoutProbe* main = Probe(nullptr, "Main");
    main->SetRect(1, 2, 3, 4);
    for (const char* root : {"QvCanvasLayout-2", "Layout"}) {
        TempFolder::Write(DiskPath("Bad"), std::string("<") + root + " X=\"106\" Width=\"50\" />");
        EXPECT_FALSE(LoadInto(main, "Bad")) << root;
        EXPECT_EQ(main->GetRect(), Rect(1, 3, 2, 5)) << root;
    }
    EXPECT_FALSE(LoadInto(main, "Missing"));
}

// The fixture is written in the saved form: loading it and saving the tree gives the same bytes, every
// property back and sorted by name, properties before children.
TEST_F(LayoutFileTest, SavingALoadedLayoutGivesTheFileBack)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* strength = Probe(main, "Strength");
    Probe(strength, "Strength Slider");
    LayoutProbe* panel = Probe(strength, "Panel", LayoutRole::Container);
    LayoutProbe* label = Probe(panel, "Panel Label");
    const char* fixture = "UI/Layout/Layout_Fixture.layout";
    ASSERT_TRUE(LayoutFile::Load(FilePath::AsDirectory(FixtureFolder().string().c_str()), fixture, &frame, main));
    EXPECT_EQ(main->GetRect(), Rect(106, 478, 5, 243));
    EXPECT_EQ(main->GetColor(), 0x000F0F0Fu);
    EXPECT_EQ(*main->GetStringProperty("ToolTip"), "Main & \"more\" <>");
    EXPECT_EQ(strength->GetAlpha(), 128);
    EXPECT_FALSE(label->IsVisible());
    EXPECT_TRUE(label->IsLayoutHidden());
    EXPECT_EQ(label->GetRect(), Rect(4, 53, -4, 7));
    Window* made = main->FindChild("Made");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsCreatedByFactory());
    EXPECT_EQ(made->GetLayoutRole(), LayoutRole::Placed);
    ASSERT_NE(made->FindChild("Made Inner"), nullptr);

    EXPECT_EQ(Saved(main, LayoutFile::RootFlags::All(true)), TempFolder::Read((FixtureFolder() / fixture).string()));
}

TEST_F(LayoutFileTest, HiddenIsUndoneByALaterLoadWithoutIt)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    struct Case
    {
        const char* attribute;
        bool visible;
    };
    const Case cases[] = {
        {" Hidden=\"true\"", false}, {" Hidden=\"false\"", false}, {" Hidden=\"True\"", false}, {"", true},
        {" Hidden=\"True\"", true},  {" Hidden=\"true\"", false},  {" Hidden=\"\"", true},
    };
    for (const Case& c : cases) {
        WriteLayout("Hide", std::string("<Child Name=\"W\" X=\"0\"") + c.attribute + " />");
        ASSERT_TRUE(LoadInto(main, "Hide"));
        EXPECT_EQ(w->IsVisible(), c.visible) << c.attribute;
        EXPECT_EQ(w->IsLayoutHidden(), !c.visible) << c.attribute;
    }
}

TEST_F(LayoutFileTest, GeometryAttributesReadAsDecimalIntegers)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    w->SetRect(7, 8, 9, 10);
    WriteLayout("Geometry", "<Child Name=\"W\" X=\"12px\" Y=\"-4\" Height=\" +5 \" />");
    ASSERT_TRUE(LoadInto(main, "Geometry"));
    EXPECT_EQ(w->GetRect(), Rect(0, 8, -4, 0)) << "12px reads as 0, the width stays 9";
    EXPECT_EQ(w->GetLayoutRect().Width(), 9);
    EXPECT_EQ(w->GetLayoutRect().Height(), 5);
}

// Numbers from a layout are limited to the outside range before they take part in geometry (the
// extremes of 32 bits overflowed the rectangle's sums): sizes to 0 and above, metrics like coordinates.
TEST_F(LayoutFileTest, GeometryAndMetricsAreLimitedToTheOutsideRange)
{
    struct Case
    {
        const char* attributes;
        Rect expected;
        std::int32_t metric;
    };
    constexpr std::int32_t kMax = UI::kMaxOutsideCoordinate;
    const Case cases[] = {
        {R"(X="-2147483648" Y="2147483647" Width="-2147483648" Height="2147483647" Metric0="2147483647")",
         Rect(-kMax, -kMax - 1, kMax, 2 * kMax - 1), kMax},
        {R"(X="2147483647" Y="-2147483648" Width="2147483647" Height="-1" Metric0="-2147483648")",
         Rect(kMax, 2 * kMax - 1, -kMax, -kMax - 1), -kMax},
        {R"(X="-1048576" Y="1048576" Width="1048576" Height="0" Metric0="1048576")", Rect(-kMax, -1, kMax, kMax - 1),
         kMax},
    };
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    for (const Case& c : cases) {
        WriteLayout("Extremes", std::string("<Child Name=\"W\" ") + c.attributes + " />");
        ASSERT_TRUE(LoadInto(main, "Extremes")) << c.attributes;
        EXPECT_EQ(w->GetRect(), c.expected) << c.attributes;
        EXPECT_EQ(w->GetMetrics(), std::vector<std::int32_t>{c.metric}) << c.attributes;
        EXPECT_GE(w->GetAbsoluteRect().Width(), 0) << c.attributes;
    }
}

TEST_F(LayoutFileTest, RootGeometryMovesAWindowButNotAFrame)
{
    LayoutProbe* top = Probe(nullptr, "Top");
    top->SetRect(0, 0, 10, 10);
    WriteLayout("Root", "<Child Name=\"Top\" Y=\"3\" Width=\"20\" />",
                " X=\"106\" Y=\"5\" Width=\"373\" Height=\"239\"");
    ASSERT_TRUE(LoadInto(nullptr, "Root"));
    EXPECT_EQ(top->GetRect(), Rect(0, 19, 3, 12)) << "only the child element applies";
    LayoutProbe* main = Probe(nullptr, "Main");
    ASSERT_TRUE(LoadInto(main, "Root"));
    EXPECT_EQ(main->GetRect(), Rect(106, 478, 5, 243));
}

TEST_F(LayoutFileTest, AChildWithoutGeometryOnlyAddressesItsWindow)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* tab = Probe(main, "Tab", LayoutRole::Container);
    LayoutProbe* inner = Probe(tab, "Inner");
    WriteLayout("Nested", "<Child Name=\"Inner\" X=\"9\" />");
    WriteLayout("Tab", "<Child Name=\"Tab\" Hidden=\"true\" Metric0=\"5\" Layout=\"Nested\">"
                       "<Property Name=\"ToolTip\" Type=\"String\" Value=\"tip\" />"
                       "<Child Name=\"Inner\" X=\"2\" Metric0=\"7\" /></Child>");
    ASSERT_TRUE(LoadInto(main, "Tab"));
    EXPECT_FALSE(tab->IsVisible());
    EXPECT_EQ(*tab->GetStringProperty("ToolTip"), "tip");
    EXPECT_EQ(inner->GetRect().left, 2) << "the Layout attribute was not applied";
    EXPECT_TRUE(tab->GetLayoutKey().IsEmpty());
    EXPECT_EQ(tab->GetLayoutRole(), LayoutRole::Container);
    EXPECT_TRUE(tab->GetMetrics().empty());
    EXPECT_EQ(log,
              (std::vector<std::string>{"Inner.metric0=7", "Inner.properties", "Tab.properties", "Main.properties"}));
}

TEST_F(LayoutFileTest, MetricScanStopsAtTheFirstGap)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    WriteLayout("Metrics",
                "<Child Name=\"W\" X=\"0\" Metric0=\"4\" Metric2=\"6\" />"
                "<Child Name=\"W\" X=\"0\" Metric0=\"-1\" Metric1=\"two\" Metric2=\"6\" />",
                " Metric0=\"1\" Metric1=\"2\"");
    ASSERT_TRUE(LoadInto(main, "Metrics"));
    EXPECT_EQ(log, (std::vector<std::string>{"Main.metric0=1", "Main.metric1=2", "W.metric0=4", "W.properties",
                                             "W.metric0=-1", "W.properties", "Main.properties"}));
    EXPECT_EQ(w->GetMetrics(), std::vector<std::int32_t>{-1});

    // The writer never writes metrics.
    EXPECT_EQ(Saved(main),
              Document({"<QvCanvasLayout-1>", "    <Child Name=\"W\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\" />",
                        "</QvCanvasLayout-1>"}));
}

// Children are applied before their parent's properties, whatever the document order; the parent's
// values are all set before its first notification, which come in registration order.
TEST_F(LayoutFileTest, PropertiesNotifyAfterChildrenInRegistrationOrder)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    LayoutProbe* child = Probe(w, "C");
    w->Watch("ToolTip");
    w->Watch("Alpha");
    w->Watch("UndoUnits");
    child->Watch("ToolTip");
    std::string alphaSeenByToolTip;
    Util::ConnectTrackedSlot(
        w->FindProperty("ToolTip")->Changed(),
        [&] { alphaSeenByToolTip = std::to_string(*w->GetPropertyValue<std::uint32_t>("Alpha")); }, *w);
    WriteLayout("Order", "<Child Name=\"W\" X=\"0\">"
                         "<Property Name=\"UndoUnits\" Type=\"String\" Value=\"dB\" />"
                         "<Property Name=\"Alpha\" Type=\"UInt\" Value=\"7\" />"
                         "<Child Name=\"C\"><Property Name=\"ToolTip\" Type=\"String\" Value=\"c\" /></Child>"
                         "<Property Name=\"ToolTip\" Type=\"String\" Value=\"first\" />"
                         "<Property Name=\"Alpha\" Type=\"Bool\" Value=\"true\" />"
                         "<Property Name=\"No Such\" Type=\"String\" Value=\"x\" />"
                         "<Property Name=\"Alpha\" Type=\"UInt\" Value=\"-1\" />"
                         "<Property Name=\"ToolTip\" Type=\"String\" Value=\"second\" />"
                         "<Property Name=\"UndoUnits\" Type=\"No Type\" Value=\"x\" />"
                         "<Property Type=\"String\" Value=\"no name\" />"
                         "</Child>"
                         "<Property Name=\"UndoPrefix\" Type=\"String\" Value=\"root\" />");
    ASSERT_TRUE(LoadInto(main, "Order"));
    EXPECT_EQ(log, (std::vector<std::string>{"C.ToolTip", "C.properties", "W.ToolTip", "W.ToolTip", "W.Alpha",
                                             "W.UndoUnits", "W.properties", "Main.properties"}));
    EXPECT_EQ(alphaSeenByToolTip, "7");
    EXPECT_EQ(*w->GetStringProperty("ToolTip"), "second");
    EXPECT_EQ(*w->GetStringProperty("UndoUnits"), "dB") << "a property of another type is not set";
    EXPECT_EQ(*main->GetStringProperty("UndoPrefix"), "root");
    EXPECT_EQ(w->GetAlpha(), 7);
}

TEST_F(LayoutFileTest, BadElementsAreSkippedWithTheirContents)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    WriteLayout("Skips", "<Unknown Name=\"W\" X=\"50\" />"
                         "<Child Name=\"Nobody\" X=\"1\"><Child Name=\"W\" X=\"51\" /></Child>"
                         "<NewChild Name=\"N\" X=\"1\"><Child Name=\"W\" X=\"52\" /></NewChild>"
                         "<NewChild Name=\"N\" Type=\"Never Registered\" X=\"1\" />"
                         "<NewChild Type=\"Layout Probe\" X=\"1\" />"
                         "<Child X=\"53\" />"
                         "<Child> W <Bogus /></Child>"
                         "<Child Name=\"W\" Y=\"3\" Width=\"2\"><Unknown /></Child>");
    ASSERT_TRUE(LoadInto(main, "Skips"));
    EXPECT_EQ(w->GetRect(), Rect(0, 1, 3, 3));
    EXPECT_EQ(main->GetChildCount(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"W.properties", "W.properties", "Main.properties"}))
        << "the Child named by its text content is applied";
}

// Every window directly in the saved tree gets a full element; deeper down, containers without geometry
// or elements inside, and placed windows that have nothing to write, are left out, as are dialogs.
TEST_F(LayoutFileTest, ContainersWithNothingToSayAreLeftOut)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    Probe(main, "Overlay", LayoutRole::Unplaced);
    new PopoverStandIn(&frame, main, "Dialog");
    LayoutProbe* page = Probe(main, "Page", LayoutRole::Container);
    LayoutProbe* empty = Probe(page, "Empty", LayoutRole::Container);
    Probe(empty, "Empty Inner", LayoutRole::Container);
    LayoutProbe* holder = Probe(page, "Holder", LayoutRole::Container);
    Probe(holder, "Placed")->SetRect(1, 2, 3, 4);
    LayoutProbe* unplaced = Probe(page, "Unplaced", LayoutRole::Unplaced);
    Probe(unplaced, "Unplaced Inner");
    LayoutProbe* noGeometry = Probe(page, "No Geometry");
    for (const char* save : {"SaveXPosition", "SaveYPosition", "SaveWidth", "SaveHeight"})
        noGeometry->SetPropertyValue(save, Util::ValueHolder::Of(false));
    LayoutProbe* someGeometry = Probe(page, "Some Geometry");
    someGeometry->SetRect(5, 6, 7, 8);
    someGeometry->SetPropertyValue("SaveXPosition", Util::ValueHolder::Of(false));
    someGeometry->SetPropertyValue("SaveHeight", Util::ValueHolder::Of(false));
    someGeometry->SetLayoutHidden(true);
    LayoutProbe* noProperties = Probe(page, "No Properties");
    noProperties->SetPropertySaved("ToolTip", true);
    noProperties->SetPropertyValue("SaveProperties", Util::ValueHolder::Of(false));
    new PopoverStandIn(&frame, page, "Inner Dialog");

    EXPECT_EQ(Saved(main), Document({
                               "<QvCanvasLayout-1>",
                               "    <Child Name=\"Page\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\">",
                               "        <Child Name=\"Holder\">",
                               "            <Child Name=\"Placed\" X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\" />",
                               "        </Child>",
                               "        <Child Name=\"Some Geometry\" Y=\"6\" Width=\"7\" Hidden=\"true\" />",
                               "        <Child Name=\"No Properties\" X=\"0\" Y=\"0\" Width=\"1\" Height=\"1\" />",
                               "    </Child>",
                               "</QvCanvasLayout-1>",
                           }));
}

TEST_F(LayoutFileTest, FactoryWindowsAreWrittenWithTheirTypeOrNotAtAll)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    Window* made = canvas.GetWindowFactory().Create("Layout Panel", &frame, main, "Made");
    made->SetRect(1, 1, 2, 2);
    auto* stray = new LayoutPanelVariant(&frame, main, "Stray");
    stray->SetCreatedByFactory(true); // a class the factory does not know
    Probe(stray, "Stray Inner");
    EXPECT_EQ(Saved(main),
              Document({"<QvCanvasLayout-1>",
                        "    <NewChild Name=\"Made\" Type=\"Layout Panel\" X=\"1\" Y=\"1\" Width=\"2\" Height=\"2\" />",
                        "</QvCanvasLayout-1>"}));
}

// A frame's file holds its top-level windows; the focus indicator and dialogs leave nothing.
TEST_F(LayoutFileTest, FrameLayoutByKeyGoesThroughTheOverrideFolder)
{
    LayoutProbe* top = Probe(nullptr, "Top", LayoutRole::Container);
    top->SetRect(3, 4, 5, 6);
    new PopoverStandIn(&frame, nullptr, "Dialog");
    frame.SetLayoutKey("Layout_Frame");
    EXPECT_FALSE(frame.SaveLayout()) << "no override folder";
    EXPECT_FALSE(frame.LoadLayout());

    Util::EmbeddedResources::Instance().SetOverrideFolder(folder);
    ASSERT_TRUE(frame.SaveLayout());
    const std::string expected =
        Document({"<QvCanvasLayout-1>", "    <Child Name=\"Top\" X=\"3\" Y=\"4\" Width=\"5\" Height=\"6\" />",
                  "</QvCanvasLayout-1>"});
    EXPECT_EQ(TempFolder::Read(DiskPath("Layout_Frame")), expected);

    top->SetRect(0, 0, 1, 1);
    EXPECT_TRUE(frame.LoadLayout());
    EXPECT_EQ(top->GetRect(), Rect(3, 7, 4, 9));
    top->SetRect(0, 0, 1, 1);
    EXPECT_TRUE(LayoutFile::Load(FilePath(), "UI/Layout/Layout_Frame.layout", &frame, nullptr))
        << "without a folder, through the embedded resources and their override folder";
    EXPECT_EQ(top->GetRect(), Rect(3, 7, 4, 9));
    frame.SetLayoutKey("layout_frame");
    EXPECT_FALSE(frame.LoadLayout()) << "names are case-sensitive";
    frame.SetLayoutKey("");
    EXPECT_FALSE(frame.LoadLayout());
    EXPECT_FALSE(frame.SaveLayout());
}

// A Layout attribute loads the window's subtree from its own file and makes the window keep it there.
TEST_F(LayoutFileTest, NestedLayoutsAreReadAndWrittenInTheirOwnFiles)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* page = Probe(main, "Page");
    LayoutProbe* item = Probe(page, "Item");
    main->SetLayoutKey("Main");
    WriteLayout("Page", "<Child Name=\"Item\" X=\"4\" Y=\"5\" Width=\"6\" Height=\"7\" />", " X=\"99\"");
    WriteLayout("Main", "<Child Name=\"Page\" X=\"1\" Y=\"2\" Width=\"30\" Height=\"40\" Layout=\"Page\" />");
    Util::EmbeddedResources::Instance().SetOverrideFolder(folder);

    ASSERT_TRUE(main->LoadLayout());
    EXPECT_EQ(item->GetRect(), Rect(4, 9, 5, 11));
    EXPECT_EQ(page->GetRect().left, 99) << "the nested file's root places the page after its element did";
    EXPECT_EQ(page->GetLayoutKey(), "Page");
    EXPECT_EQ(page->GetLayoutRole(), LayoutRole::OwnFile);

    item->SetRect(8, 8, 8, 8);
    ASSERT_TRUE(main->SaveLayout(false));
    EXPECT_EQ(TempFolder::Read(DiskPath("Main")),
              Document({"<QvCanvasLayout-1>",
                        "    <Child Name=\"Page\" X=\"99\" Y=\"2\" Width=\"30\" Height=\"40\" Layout=\"Page\" />",
                        "</QvCanvasLayout-1>"}));
    // The root of the page's own file says nothing about the page.
    EXPECT_EQ(TempFolder::Read(DiskPath("Page")),
              Document({"<QvCanvasLayout-1>", "    <Child Name=\"Item\" X=\"8\" Y=\"8\" Width=\"8\" Height=\"8\" />",
                        "</QvCanvasLayout-1>"}));
}

// A disk file that is empty, not XML or not a layout gives way to the embedded resources' entry.
TEST_F(LayoutFileTest, ABadDiskFileFallsBackToTheEmbeddedEntry)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    TempFolder archive;
    fs::create_directories(archive.Path() / kLayoutFolder);
    TempFolder::Write(archive / RelativePath("Page"), "<QvCanvasLayout-1 X=\"42\" />");
    Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath::AsDirectory(archive.Path().string().c_str()));
    for (const char* disk : {"", "<QvCanvasLayout-1", "<QvCanvasLayout-2 X=\"1\" />", "<!-- none -->"}) {
        main->SetRect(0, 0, 1, 1);
        TempFolder::Write(DiskPath("Page"), disk);
        EXPECT_TRUE(LoadInto(main, "Page")) << disk;
        EXPECT_EQ(main->GetRect().left, 42) << disk;
    }
}

TEST_F(LayoutFileTest, AFileThatNamesItselfIsNotLoadedInsideItself)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    WriteLayout("Loop", "", " Layout=\"Loop\"");
    EXPECT_TRUE(LoadInto(main, "Loop"));
    EXPECT_EQ(main->GetLayoutKey(), "Loop");
}

TEST_F(LayoutFileTest, KeysThatLeaveTheLayoutFolderAreRefused)
{
    const std::pair<const char*, bool> cases[] = {
        {"Layout_MainWindow", true},
        {"Sub/Page", true},
        {"a..b", true},
        {"", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a\\..\\x", false},
        {"/etc/passwd", false},
        {"\\server\\x", false},
        {"C:x", false},
        {"x/..", false},
    };
    for (const auto& [key, safe] : cases) {
        EXPECT_EQ(LayoutFile::IsSafeRelativePath(key), safe) << key;
        EXPECT_EQ(bool(LayoutFile::GetRelativePath("UI/Layout", key)), safe) << key;
    }
    EXPECT_EQ(*LayoutFile::GetRelativePath("UI/Layout", "Sub/Page"), "UI/Layout/Sub/Page.layout");

    // A file outside the layout folder that a bad key would reach.
    TempFolder::Write(temp / "UI/Outside.layout", "<QvCanvasLayout-1 X=\"77\" />");
    Util::EmbeddedResources::Instance().SetOverrideFolder(folder);
    LayoutProbe* main = Probe(nullptr, "Main");
    LayoutProbe* w = Probe(main, "W");
    EXPECT_FALSE(main->LoadLayoutFile("../Outside"));
    EXPECT_FALSE(LayoutFile::Load(folder, "UI/Layout/../Outside.layout", &frame, main));
    EXPECT_EQ(main->GetRect().left, 0);

    WriteLayout("Nest", "<Child Name=\"W\" X=\"1\" Layout=\"../Outside\" />");
    ASSERT_TRUE(LoadInto(main, "Nest"));
    EXPECT_EQ(w->GetRect().left, 1);
    EXPECT_TRUE(w->GetLayoutKey().IsEmpty());
    EXPECT_EQ(w->GetLayoutRole(), LayoutRole::Placed);

    main->SetLayoutKey("../Escaped");
    EXPECT_FALSE(main->SaveLayout(true));
    w->SetLayoutKey("/tmp/Escaped"); // a key from the design tools
    EXPECT_TRUE(SaveFrom(main, "Out"));
    EXPECT_EQ(FolderEntries(temp.Path() / "UI"), (std::vector<std::string>{"Layout", "Outside.layout"}));
    EXPECT_EQ(FolderEntries(temp.Path() / kLayoutFolder), (std::vector<std::string>{"Nest.layout", "Out.layout"}));
}

TEST_F(LayoutFileTest, SavingNeverCreatesFoldersNorWritesThroughLinks)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    Probe(main, "W");
    EXPECT_FALSE(LayoutFile::Save(folder, "UI/Missing/Out.layout", &frame, main, {}));
    EXPECT_FALSE(fs::exists(temp.Path() / "UI/Missing"));
    EXPECT_FALSE(
        LayoutFile::Save(FilePath::AsDirectory((temp / "Nowhere").c_str()), "UI/Layout/Out.layout", &frame, main, {}));
    EXPECT_FALSE(fs::exists(temp.Path() / "Nowhere"));

    // A link at the file's place is replaced, and the file it pointed to stays as it was.
    TempFolder outside;
    const std::string victim = outside / "victim.txt";
    TempFolder::Write(victim, "keep");
    fs::create_symlink(victim, DiskPath("Linked"));
    ASSERT_TRUE(SaveFrom(main, "Linked"));
    EXPECT_EQ(TempFolder::Read(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(DiskPath("Linked")));

    // A linked folder that leads out of the save folder is refused.
    fs::create_directory_symlink(outside.Path(), temp.Path() / kLayoutFolder / "Out");
    EXPECT_FALSE(SaveFrom(main, "Out/Page"));
    EXPECT_EQ(FolderEntries(outside.Path()), std::vector<std::string>{"victim.txt"});

    // A save that cannot be put in place leaves no temporary file behind.
    fs::create_directory(DiskPath("Folder"));
    EXPECT_FALSE(SaveFrom(main, "Folder"));
    EXPECT_EQ(FolderEntries(temp.Path() / kLayoutFolder),
              (std::vector<std::string>{"Folder.layout", "Linked.layout", "Out"}));
}

TEST_F(LayoutFileTest, WindowLoadAndSaveByKey)
{
    LayoutProbe* main = Probe(nullptr, "Main");
    EXPECT_FALSE(main->LoadLayout()) << "an empty key reads nothing";
    main->SetLayoutKey("Main");
    EXPECT_FALSE(main->SaveLayout(true)) << "no override folder";
    Util::EmbeddedResources::Instance().SetOverrideFolder(folder);
    main->SetRect(1, 2, 3, 4);
    main->SetPropertySaved("UndoPrefix", true);
    ASSERT_TRUE(main->SaveLayout(true));
    EXPECT_EQ(TempFolder::Read(DiskPath("Main")),
              Document({"<QvCanvasLayout-1 X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\">",
                        "    <Property Name=\"UndoPrefix\" Type=\"String\" Value=\"\" />", "</QvCanvasLayout-1>"}));
    main->SetRect(0, 0, 1, 1);
    log.clear();
    ASSERT_TRUE(main->LoadLayout());
    EXPECT_EQ(main->GetRect(), Rect(1, 3, 2, 5));
    EXPECT_EQ(log, std::vector<std::string>{"Main.properties"}) << "one OnPropertiesChanged for the whole file";
}

TEST(LayoutPrintTest, EscapesAndEmptyElements)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Root");
    document.InsertEndChild(root);
    tinyxml2::XMLElement* child = root->InsertNewChildElement("E");
    child->SetAttribute("B", "a&b<c>\"d'\te\r\n");
    child->SetAttribute("A", "");
    root->InsertNewChildElement("T")->SetText("x<y");
    EXPECT_EQ(LayoutFile::Print(document), "<Root>\r\n"
                                           "    <E B=\"a&amp;b&lt;c&gt;&quot;d&apos;&#x09;e&#x0D;&#x0A;\" A=\"\" />\r\n"
                                           "    <T>x&lt;y</T>\r\n"
                                           "</Root>\r\n");
    tinyxml2::XMLDocument again;
    ASSERT_EQ(again.Parse(LayoutFile::Print(document).c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(again.FirstChildElement()->FirstChildElement()->Attribute("B"), "a&b<c>\"d'\te\r\n");
}

} // namespace
