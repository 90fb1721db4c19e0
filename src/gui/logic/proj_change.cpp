/*
 * Shows the UPnP box only while the project filter names all projects.
 */
#include "logic/proj_change.h"

#include "discovery/project_filter.h"

#include <string>

namespace zeltra::gui::logic {

bool UpnpSearchBoxVisible(std::string_view projText) {
    return ProjectFilter(std::string(projText)).namesAllProjects();
}

} // namespace zeltra::gui::logic
