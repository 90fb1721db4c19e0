#pragma once

// The main window's texts that follow the language, without the widgets. A language change (on a change
// of the language box) runs:
//
//   const DelayTime delay = NotedDelaySetting(button3Caption);      // before anything changes
//   const LanguageChoice language = SwitchLanguage(languageBoxItem); // current language + message tables
//   ... translate the window from FormSection(language.name, "MainForm"), refresh cached texts ...
//   const MainFormTexts texts = MainFormTextsAfterSwitch(delay, gridRowCount, lastRowIpEmpty, version);
//   ... write texts into the grid header, the filter box, the count label, Button3, the caption ...

#include "discovery/grid_sort.h"
#include "discovery/search.h"
#include "discovery/search_run.h"
#include "i18n/localisation.h"
#include "logic/search_notes.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra::gui::logic {

// The delay setting Button3's caption shows, judged against the current language's texts.
DelayTime NotedDelaySetting(std::string_view button3Caption);

// Item 1 of the language box is French; any other item is English.
LanguageChoice LanguageForBoxItem(int item);

// Makes the language of the box item current and loads its message tables; returns it.
LanguageChoice SwitchLanguage(int languageBoxItem);

// The result line: "0 device(s) found!" when the grid has no device row (fewer than two rows, or an
// empty IP cell in the last row), otherwise the number of data rows and "device(s) found!".
std::string DeviceCountText(int gridRowCount, bool lastRowIpEmpty);

// The result line after a search: the count text, then the addresses a broadcast search asked from, as in
// "12 device(s) found! (10.0.0.5, 192.168.1.10)" (the count alone when it asked from none), then the
// search's notes (NotesText).
std::string ResultLineText(const std::string& countText, const std::vector<SearchedAdapter>& searchedFrom,
                           const SearchNotes& notes = {});

// Button3's caption for a delay setting, in the current language.
std::string DelayCaption(DelayTime delay);

// The main window's caption: the program name, " - " and the version.
std::string MainFormCaption(std::string_view version);

// What the window rewrites once the new language's tables are loaded.
struct MainFormTexts {
    GridRow gridTitles;
    std::string projectFilter;
    std::string deviceCount;
    std::string delayCaption;
    std::string caption;
};

// The texts in the language SwitchLanguage made current; the delay setting is the one noted before.
MainFormTexts MainFormTextsAfterSwitch(DelayTime noted, int gridRowCount, bool lastRowIpEmpty,
                                       std::string_view version);

} // namespace zeltra::gui::logic
