#pragma once

// What the result line says after the device count when a search could not ask everywhere or list
// everything: the adapters left out and why, the devices beyond the list's limit, why the relay was not
// reached. Kept apart from the count so that a language switch says it again in the new language.

#include "discovery/search_run.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zeltra::gui::logic {

struct SearchNotes {
    std::vector<Ipv4Address> notOpened;          // adapters whose socket could not be opened
    std::vector<Ipv4Address> beyondAdapterLimit; // adapters beyond kMaxSearchAdapters
    std::size_t beyondListLimit = 0;             // devices after kMaxListedDevices
    std::string relayNotReached;                 // the relay and why, as zeltra-cli says it; empty: reached
};

SearchNotes NotesOf(const SearchResult& result, const SearchPlan& plan);

// The notes in the current language, each after " | ", in the order of SearchNotes; empty when none.
std::string NotesText(const SearchNotes& notes);

} // namespace zeltra::gui::logic
