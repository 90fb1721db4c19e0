#include "discovery/project_filter.h"

#include "util/fixed_text.h"

#include <algorithm>

namespace zeltra {

namespace {

// ASCII only: the words compared are ASCII, and a byte of a UTF-8 text must never fold into one.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    const auto upper = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    };
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](char a, char b) {
               return upper(static_cast<unsigned char>(a)) == upper(static_cast<unsigned char>(b));
           });
}

} // namespace

bool ProjectFilter::passes(std::string_view projOrName) const {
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
    return EqualsIgnoringCase(m_text, kAll);
}

bool ProjectFilter::takesUpnpDevices() const {
    return namesAllProjects() || EqualsIgnoringCase(m_text, "UPNP");
}

} // namespace zeltra
