#pragma once

// Help::HelpManager: opens the plug-in's HTML manual at a help topic. The topic's page lies in the
// installed help folder under the user's documents folder, or in the folder the "HelpDocPath" setting
// names; its file URL goes to the desktop's opener. When that fails the user is told whether the manual
// is missing or the browser could not be started. UI thread; one per editor, made on its first help
// request.

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <optional>

namespace Help {

class HelpManager
{
public:
    static constexpr const char* kHelpFolderSetting = "HelpDocPath";
    static constexpr const char* kUnableTitle = "Unable to Launch Help";
    static constexpr const char* kBrowserFailedText =
        "An error occurred while trying to launch your web browser to view the help documentation.  Please "
        "contact Vendaro support for assistance.";
    static constexpr const char* kNotInstalledText =
        "Vendaro WX could not display the documentation because it could not find the help documentation "
        "installed at the expected location.  Reinstall WX to restore the help files.";
    // The topics the plug-in sends.
    static constexpr std::uint32_t kSettingsTopic = 1;
    static constexpr std::uint32_t kPresetManagerTopic = 2;
    static constexpr std::uint32_t kDecrackleTopic = 5;

    // An empty or absent folder keeps the installed help folder.
    explicit HelpManager(std::optional<String> helpFolder);
    virtual ~HelpManager();
    HelpManager(const HelpManager&) = delete;
    HelpManager& operator=(const HelpManager&) = delete;

    void OpenTopic(std::uint32_t topic);

    // The page file of the topic (an unknown topic gives the help folder itself).
    FilePath GetTopicPath(std::uint32_t topic) const;
    // The installed help folder: "Vendaro/DI 6 Dazad Ureriz/HTML Help/en" in the documents folder.
    static FilePath GetInstalledHelpFolder();

private:
    std::map<std::uint32_t, String> m_topicPages;
    std::optional<String> m_helpFolder;
};

} // namespace Help
