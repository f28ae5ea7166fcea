#pragma once

// HostLog: where the bundle's binaries report why they could not start: the host's log:log feature
// when it gives one together with urid:map (the entry is a log:Error), the standard error otherwise.
// Header only, so that the plug-in and the editor binary share it; used only outside run().

#include <lv2/log/log.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <string>

namespace Lv2Bundle {

class HostLog
{
public:
    HostLog(LV2_Log_Log* log, LV2_URID_Map* map)
        : m_log(map ? log : nullptr), m_error(m_log ? map->map(map->handle, LV2_LOG__Error) : 0)
    {
    }

    // One line, prefixed with the bundle's name.
    void Error(const std::string& text) const
    {
        if (m_log)
            m_log->printf(m_log->handle, m_error, "WX6Dcrackle: %s\n", text.c_str());
        else
            std::fprintf(stderr, "WX6Dcrackle: %s\n", text.c_str());
    }

private:
    LV2_Log_Log* m_log;
    LV2_URID m_error;
};

} // namespace Lv2Bundle
