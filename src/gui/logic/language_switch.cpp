/*
 * Builds the main window's texts that change with the language, and performs the switch itself.
 * The delay is read back from Button3's caption while the old language is still current.
 * SwitchLanguage then makes the new language current and loads its tables.
 * MainFormTextsAfterSwitch rebuilds every text through Text, which now answers in the new
 * language.
 */
#include "logic/language_switch.h"

#include "i18n/message_entries.h"

namespace zeltra::gui::logic {

DelayTime NotedDelaySetting(std::string_view button3Caption) {
    // The caption is compared with the Short and Long texts of the language current now. So this
    // must run before SwitchLanguage, while the caption and those texts are still in the same
    // language.
    return DelayTimeFromCaption(button3Caption, Text(ItemStringEntry::Short), Text(ItemStringEntry::Long));
}

// Only item 1 picks French; item 0, -1 for no selection and any other item all give English.
LanguageChoice LanguageForBoxItem(int item) {
    if (item == 1)
        return {"French", kFrenchIndex};
    return {"English", kEnglishIndex};
}

LanguageChoice SwitchLanguage(int languageBoxItem) {
    LanguageChoice choice = LanguageForBoxItem(languageBoxItem);
    SetCurrentLanguage(choice);
    LoadMessageTables(choice.name);
    return choice;
}

std::string DeviceCountText(int gridRowCount, bool lastRowIpEmpty) {
    if (gridRowCount < 2 || lastRowIpEmpty)
        return Text(ItemStringEntry::NoDeviceFound);
    // The title row is no device: 13 grid rows give 12, shown as "12 " and the singular or plural
    // found text.
    const int devices = gridRowCount - 1;
    return std::to_string(devices) + " " +
           CountText(static_cast<std::size_t>(devices), ItemStringEntry::DeviceFound,
                     ItemStringEntry::DevicesFound);
}

std::string ResultLineText(const std::string& countText, const std::vector<SearchedAdapter>& searchedFrom,
                           const SearchNotes& notes) {
    std::string line = countText;
    // The first address opens the bracket and later ones follow a comma; no address means no
    // brackets.
    for (std::size_t i = 0; i < searchedFrom.size(); ++i)
        line += (i == 0 ? " (" : ", ") + searchedFrom[i].address.text();
    if (!searchedFrom.empty())
        line += ')';
    return line + NotesText(notes);
}

std::string DelayCaption(DelayTime delay) {
    switch (delay) {
    case DelayTime::Short:
        return Text(ItemStringEntry::Short);
    case DelayTime::Long:
        return Text(ItemStringEntry::Long);
    // Middle leaves the switch and shares the fallback text below with any value the switch does
    // not list.
    case DelayTime::Middle:
        break;
    }
    return Text(ItemStringEntry::Middle);
}

std::string MainFormCaption(std::string_view version) {
    return Text(ItemStringEntry::ProgramName) + " - " + std::string(version);
}

MainFormTexts MainFormTextsAfterSwitch(DelayTime noted, int gridRowCount, bool lastRowIpEmpty,
                                       std::string_view version) {
    return {GridColumnTitles(), Text(ItemStringEntry::AllProjects),
            DeviceCountText(gridRowCount, lastRowIpEmpty), DelayCaption(noted), MainFormCaption(version)};
}

} // namespace zeltra::gui::logic
