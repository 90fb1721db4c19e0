#pragma once

// The main window's language change (on a change of its language box), without the widgets:
//
//   const DelayTime delay = NotedDelaySetting(button3Caption);      // before anything changes
//   const LanguageChoice language = SwitchLanguage(languageBoxItem); // current language + message tables
//   ... translate the window from FormSection(language.name, "MainForm"), refresh cached texts ...
//   const MainFormTexts texts = MainFormTextsAfterSwitch(delay, gridRowCount, lastRowIpEmpty, version);
//   ... write texts into the grid header, the filter box, the count label, Button3, the caption ...

#include "discovery/grid_sort.h"
#include "discovery/search.h"
#include "i18n/localisation.h"

#include <array>
#include <string>
#include <string_view>

namespace zeltra {

// The delay setting Button3's caption shows, judged against the current language's texts.
DelayTime NotedDelaySetting(std::string_view button3Caption);

// Item 1 of the language box is French; any other item is English.
LanguageChoice LanguageForBoxItem(int item);

// Makes the language of the box item current and loads its message tables; returns it.
LanguageChoice SwitchLanguage(int languageBoxItem);

// The device grid's column titles, left to right, in the current language.
std::array<std::string, kGridColumns> GridHeaderTitles();

// The result line: "0 device(s) found!" when the grid has no device row (fewer than two rows, or an
// empty IP cell in the last row), otherwise the number of data rows and "device(s) found!".
std::string DeviceCountText(int gridRowCount, bool lastRowIpEmpty);

// Button3's caption for a delay setting, in the current language.
std::string DelayCaption(DelayTime delay);

// The main window's caption: the program name, " - " and the version.
std::string MainFormCaption(std::string_view version);

struct MainFormTexts {
    std::array<std::string, kGridColumns> gridTitles;
    std::string projectFilter;
    std::string deviceCount;
    std::string delayCaption;
    std::string caption;
};

// Steps 4 to 8 of the change, read from the tables after SwitchLanguage.
MainFormTexts MainFormTextsAfterSwitch(DelayTime noted, int gridRowCount, bool lastRowIpEmpty,
                                       std::string_view version);

} // namespace zeltra
