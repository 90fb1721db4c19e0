#pragma once

// The project filter box's text and what it lets through. Two rules, on purpose different:
// - which broadcast devices are shown compares exactly, case included: "ALL" shows every device, a
//   family name ("NVR/VSS", "IP-Cam", "Video-Server") shows its members, anything else its own project;
// - whether UPnP devices may come, and the "UPnP Search" box, read "ALL" and "UPNP" in any case, since
//   UPnP devices carry no project to compare.

#include "discovery/com_unit_info.h"

#include <string>
#include <string_view>
#include <utility>

namespace zeltra {

class ProjectFilter final {
public:
    // The filter every search starts with, whatever the language.
    static constexpr std::string_view kAll = "ALL";

    ProjectFilter() = default;
    explicit ProjectFilter(std::string text) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }

    // A device's proj or name against the filter, exact and case-sensitive.
    bool passes(std::string_view projOrName) const;
    // The device is shown when its proj or its name passes.
    bool passes(const tComUnitInfo& record) const;

    // "ALL" in any case.
    bool namesAllProjects() const;
    // "ALL" or "UPNP" in any case: UPnP devices join the search's rows.
    bool takesUpnpDevices() const;

private:
    std::string m_text = std::string(kAll);
};

} // namespace zeltra
