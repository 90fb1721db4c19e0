#include "app/window_language.h"

#include "common/qt_text.h"
#include "discovery/grid_sort.h"
#include "grid/device_grid.h"
#include "i18n/apply_language.h"
#include "i18n/language_resources.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "logic/language_switch.h"
#include "logic/local_adapter_choice.h"
#include "ui_main_form.h"
#include "util/debug_log.h"

#include <QLocale>
#include <QSignalBlocker>
#include <string>
#include <vector>

namespace zeltra::gui {

namespace {

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

// The command results a Firmware cell shows in the words of the language shown when they came.
constexpr ItemStringEntry kFirmwareResults[] = {ItemStringEntry::Unauthorized, ItemStringEntry::Unknown,
                                                ItemStringEntry::SkippedNotForDevice};

// The results in the language shown now. Left in the old one, a cell would read as a version to the site
// file and the compare, which know the results in the language shown only.
void TranslateFirmwareResults(DeviceGrid& grid, const std::vector<std::string>& previous) {
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        if (grid.rowMissing(row)) // a site file's text, not a result
            continue;
        const std::string cell = grid.cellText(row, kColFirmware);
        for (std::size_t i = 0; i < previous.size(); ++i)
            if (!cell.empty() && cell == previous[i])
                grid.setCell(row, kColFirmware, Text(kFirmwareResults[i]));
    }
}

} // namespace

void WindowLanguage::start() {
    DebugLog("LanguageID[%x]\n", static_cast<unsigned>(QLocale::system().language()));
    DebugLog("User LanguageID[%x]\n", static_cast<unsigned>(QLocale().language()));
    const QString uiLanguage = QLocale::system().uiLanguages().value(0);
    DebugLog("AAA UI LanguageID[%x]\n", static_cast<unsigned>(QLocale(uiLanguage).language()));

    // The system's language does not choose ours: English until the settings file says otherwise.
    SetCurrentLanguage(LanguageChoice{});
    if (!LoadLanguagePacksFromResources())
        DebugLog("No language pack could be read; the built-in English texts stay\n");
    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, m_window);
    LoadMessageTables(language);
    refreshCachedTexts(m_ui.ComboBox1->itemText(0));
}

std::string WindowLanguage::switchTo(int item) {
    QPushButton& delay = *m_ui.Button3;
    const DelayTime noted = logic::NotedDelaySetting(ToBytes(delay.text()));
    const QString previousCustomized = Item(ItemStringEntry::Customized);
    std::vector<std::string> previousResults;
    for (const ItemStringEntry result : kFirmwareResults)
        previousResults.push_back(Text(result));
    const LanguageChoice language = logic::SwitchLanguage(item);
    m_qtTranslation.use(language);
    ApplyLanguageToForm(language.name, m_window);
    refreshCachedTexts(previousCustomized);

    DeviceGrid& grid = *m_ui.StringGrid1;
    TranslateFirmwareResults(grid, previousResults);
    // The grey rows of a compared site file are no devices found.
    const int rows = grid.gridRowCount() - grid.missingRowCount();
    logic::MainFormTexts texts =
        logic::MainFormTextsAfterSwitch(noted, rows, grid.cellText(rows - 1, kColIp).empty(), ZELTRA_VERSION);
    grid.setRow(0, texts.gridTitles);
    QComboBox& projectFilter = *m_ui.Proj;
    projectFilter.setEditText(ToQString(texts.projectFilter));
    delay.setText(ToQString(texts.delayCaption));
    m_window.setWindowTitle(ToQString(texts.caption));
    return std::move(texts.deviceCount);
}

void WindowLanguage::refreshCachedTexts(const QString& previousCustomized) {
    QComboBox& relay = *m_ui.ComboBox1;
    const QSignalBlocker blocker(&relay);
    const QString customized = Item(ItemStringEntry::Customized);
    const QString text = relay.currentText();
    // Renaming the selected item rewrites the edit text too: keep what the user typed.
    relay.setItemText(0, customized);
    relay.setEditText(text == previousCustomized ? customized : text);

    QComboBox& local = *m_ui.ComboBox3;
    if (local.itemData(logic::kAllAdaptersItem).toBool())
        local.setItemText(logic::kAllAdaptersItem, Item(ItemStringEntry::AllAdapters));
}

} // namespace zeltra::gui
