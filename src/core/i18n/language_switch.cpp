/*
 * Carries out the main window's language change as functions over the current language and the
 * message tables. Each text comes from ItemString by its number, so each function gives the texts
 * of whichever tables are loaded when it is called. That is why the delay setting has to be noted
 * before SwitchLanguage loads the new tables.
 */
#include "i18n/language_switch.h"

#include "i18n/message_tables.h"

namespace zeltra {

namespace {

// ItemString numbers of the texts the main window shows.
constexpr int kProgramName = 5;
constexpr int kNoDeviceFound = 15;
constexpr int kDevicesFound = 16;
constexpr int kAllProjects = 19;
constexpr int kShortDelay = 56;
constexpr int kMiddleDelay = 57;
constexpr int kLongDelay = 58;
// Titles by column: the numbers are the ItemStringEntry values of Model, Project, Name, Ip, Port,
// Netmask, Mac and Firmware.
constexpr int kGridTitleEntries[kGridColumns] = {8, 9, 10, 50, 11, 12, 13, 14};

} // namespace

DelayTime NotedDelaySetting(std::string_view button3Caption) {
    return DelayTimeFromCaption(button3Caption, ItemString(kShortDelay), ItemString(kLongDelay));
}

LanguageChoice LanguageForBoxItem(int item) {
    if (item == 1)
        return {"French", kFrenchIndex};
    return {"English", kEnglishIndex};
}

LanguageChoice SwitchLanguage(int languageBoxItem) {
    LanguageChoice choice = LanguageForBoxItem(languageBoxItem);
    // The current language is set even when LoadMessageTables finds it not loaded and leaves the
    // tables as they are.
    SetCurrentLanguage(choice);
    LoadMessageTables(choice.name);
    return choice;
}

std::array<std::string, kGridColumns> GridHeaderTitles() {
    std::array<std::string, kGridColumns> titles;
    for (int column = 0; column < kGridColumns; ++column)
        titles[static_cast<std::size_t>(column)] = ItemString(kGridTitleEntries[column]);
    return titles;
}

std::string DeviceCountText(int gridRowCount, bool lastRowIpEmpty) {
    // Row 0 is the header. For example, 4 rows whose last IP is filled give "3 device(s) found!",
    // while 1 row gives the NoDeviceFound text alone.
    if (gridRowCount < 2 || lastRowIpEmpty)
        return ItemString(kNoDeviceFound);
    return std::to_string(gridRowCount - 1) + " " + ItemString(kDevicesFound);
}

std::string DelayCaption(DelayTime delay) {
    switch (delay) {
    case DelayTime::Short:
        return ItemString(kShortDelay);
    case DelayTime::Long:
        return ItemString(kLongDelay);
    // Middle, and any value outside the three named, falls through to the Middle text below.
    case DelayTime::Middle:
        break;
    }
    return ItemString(kMiddleDelay);
}

std::string MainFormCaption(std::string_view version) {
    return ItemString(kProgramName) + " - " + std::string(version);
}

MainFormTexts MainFormTextsAfterSwitch(DelayTime noted, int gridRowCount, bool lastRowIpEmpty,
                                       std::string_view version) {
    return {GridHeaderTitles(), ItemString(kAllProjects), DeviceCountText(gridRowCount, lastRowIpEmpty),
            DelayCaption(noted), MainFormCaption(version)};
}

} // namespace zeltra
