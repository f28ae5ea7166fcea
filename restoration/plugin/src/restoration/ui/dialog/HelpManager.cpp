#include "restoration/ui/dialog/HelpManager.h"

#include "qvbase/util/File.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Shell.h"
#include "qvbase/util/SpecialFolders.h"

#include <array>
#include <utility>

namespace Help {

namespace {

constexpr const char* kMakerFolder = "Vendaro";
constexpr const char* kProductFolder = "DI 6 Dazad Ureriz";
constexpr const char* kHtmlHelpFolder = "HTML Help";
constexpr const char* kLanguageFolder = "en";
constexpr std::uint32_t kWarningIcon = static_cast<std::uint32_t>(UI::MessageBoxIcon::Warning);

struct TopicRow
{
    std::uint32_t topic;
    const char* page;
};

// One row per topic, in the manual's order. Topics 1, 2 and 5 are the ones this plug-in sends; the
// others name the audio editor's chapters.
constexpr std::array<TopicRow, 60> kTopicTable{{
    {1, "58-wx-plug-ins/index.html"},
    {2, "58-wx-plug-ins/index.html"},
    {3, "02-getting-started/index.html"},
    {4, "03-the-main-window/index.html"},
    {5, "23-de-crackle/index.html"},
    {6, "04-files-and-sessions/index.html"},
    {7, "05-playback-and-recording/index.html"},
    {8, "06-navigation/index.html"},
    {9, "07-selection/index.html"},
    {10, "08-editing/index.html"},
    {0, "01-introduction/index.html"},
    {11, "09-markers-and-regions/index.html"},
    {12, "10-spectrogram-display/index.html"},
    {13, "11-spectral-editing/index.html"},
    {14, "12-batch-processing/index.html"},
    {15, "13-module-chain/index.html"},
    {16, "14-preferences/index.html"},
    {17, "14-preferences/index.html#display"},
    {18, "14-preferences/index.html#audio-devices"},
    {19, "15-keyboard-shortcuts/index.html"},
    {20, "16-repair-assistant/index.html"},
    {21, "17-de-clip/index.html"},
    {22, "18-de-click/index.html"},
    {23, "19-de-hum/index.html"},
    {24, "20-de-noise/index.html"},
    {25, "21-spectral-de-noise/index.html"},
    {26, "22-voice-de-noise/index.html"},
    {27, "24-de-reverb/index.html"},
    {28, "25-de-bleed/index.html"},
    {29, "26-breath-control/index.html"},
    {30, "27-de-plosive/index.html"},
    {31, "28-de-ess/index.html"},
    {32, "29-mouth-de-click/index.html"},
    {33, "30-de-wind/index.html"},
    {34, "31-dialogue-isolate/index.html"},
    {35, "32-music-rebalance/index.html"},
    {36, "33-spectral-recovery/index.html"},
    {37, "34-ambience-match/index.html"},
    {38, "35-dialogue-contour/index.html"},
    {39, "36-eq-match/index.html"},
    {40, "37-dynamic-eq/index.html"},
    {43, "40-gain/index.html"},
    {42, "39-fade/index.html"},
    {41, "38-loudness/index.html"},
    {44, "41-normalize/index.html"},
    {45, "42-phase/index.html"},
    {46, "43-resample/index.html"},
    {47, "44-dither/index.html"},
    {48, "45-time-and-pitch/index.html"},
    {49, "46-variable-speed/index.html"},
    {50, "47-centre-extract/index.html"},
    {51, "48-azimuth/index.html"},
    {52, "49-signal-generator/index.html"},
    {53, "50-plug-in-hosting/index.html"},
    {54, "51-file-formats/index.html"},
    {55, "52-metadata/index.html"},
    {56, "53-exporting/index.html#formats"},
    {57, "54-troubleshooting/index.html"},
    {58, "55-glossary/index.html"},
    {59, "56-support/index.html"},
}};

} // namespace

HelpManager::HelpManager(std::optional<String> helpFolder) : m_helpFolder(std::move(helpFolder))
{
    for (const TopicRow& row : kTopicTable)
        m_topicPages.insert_or_assign(row.topic, String(row.page));
}

HelpManager::~HelpManager() = default;

FilePath HelpManager::GetInstalledHelpFolder()
{
    return Util::GetDocumentsFolder()
        .AppendDirectory(String(kMakerFolder))
        .AppendDirectory(String(kProductFolder))
        .AppendDirectory(String(kHtmlHelpFolder))
        .AppendDirectory(String(kLanguageFolder));
}

FilePath HelpManager::GetTopicPath(std::uint32_t topic) const
{
    const auto found = m_topicPages.find(topic);
    const String page = found == m_topicPages.end() ? String() : found->second;
    if (m_helpFolder && !m_helpFolder->IsEmpty())
        return FilePath(*m_helpFolder + "/" + page);
    return GetInstalledHelpFolder() + page;
}

// The opener is not waited for, so it cannot report a missing page: a page that is not there is
// told at once, without starting it.
void HelpManager::OpenTopic(std::uint32_t topic)
{
    const FilePath path = GetTopicPath(topic);
    const String native = path.ToNativeString();
    const std::size_t anchor = native.View().find('#');
    const FilePath file =
        anchor == std::string_view::npos ? path : FilePath(String(native.View().data(), static_cast<unsigned>(anchor)));
    const bool installed = Util::File(file).Exists();
    if (installed && Util::OpenInShell(path.ToFileUrl()))
        return;
    UI::ShowMessageBox(0, String(kUnableTitle), String(installed ? kBrowserFailedText : kNotInstalledText), false,
                       kWarningIcon);
}

} // namespace Help
