/*
 * Decides whether a record's proj or name passes the filter, comparing exactly and mapping family
 * names to their members. The UPnP checks compare "ALL" and "UPNP" ignoring case.
 */
#include "discovery/project_filter.h"

#include "util/fixed_text.h"
#include "util/header_text.h"

namespace zeltra {

bool ProjectFilter::passes(std::string_view projOrName) const {
    // Only the exact text "ALL" passes everything here; "all" does not, although namesAllProjects
    // accepts it.
    if (projOrName == m_text || m_text == kAll)
        return true;
    if (m_text == "NVR/VSS")
        return projOrName == "NVR" || projOrName == "VSS";
    if (m_text == "IP-Cam")
        return projOrName == "MegaPixelCamera";
    if (m_text == "Video-Server")
        return projOrName == "VideoServer";
    return false;
}

bool ProjectFilter::passes(const tComUnitInfo& record) const {
    return passes(FieldText(record.proj)) || passes(FieldText(record.name));
}

bool ProjectFilter::namesAllProjects() const {
    return EqualsNoCase(m_text, kAll);
}

bool ProjectFilter::takesUpnpDevices() const {
    return namesAllProjects() || EqualsNoCase(m_text, "UPNP");
}

} // namespace zeltra
