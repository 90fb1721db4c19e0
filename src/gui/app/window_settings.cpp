/*
 * Reads and writes the window's settings file. InitCfg creates the SettingsFile. On a first run it
 * makes the folder and writes defaults; otherwise it parses the file and applies each value
 * present to the controls and to the remembered account, adapter and upgrade flag. SetCfg collects
 * the same controls back into SettingsValues and writes them. A language index from the file goes
 * through the switch callback before the delay caption is set. FitWindowSize keeps a saved or
 * default size within the screen.
 */
#include "app/window_settings.h"

#include "common/qt_text.h"
#include "discovery/project_filter.h"
#include "logic/language_switch.h"
#include "ui_main_form.h"
#include "util/debug_log.h"

#include <QScreen>
#include <QSignalBlocker>
#include <utility>

namespace zeltra::gui {

namespace {

constexpr const char* kFirstRunRelayAddress = "192.168.0.0";

} // namespace

WindowSettings::WindowSettings(QWidget& window, Ui::TMainForm& ui, RememberedSettings remembered,
                               LanguageSwitch switchLanguage)
    : m_window(window), m_ui(ui), m_remembered(remembered), m_switchLanguage(std::move(switchLanguage)) {}

void WindowSettings::InitCfg(const std::string& fileName, const std::string& localAddressSetting) {
    QComboBox& language = *m_ui.ComboBox4;
    QComboBox& relay = *m_ui.ComboBox1;
    // SetCfg dereferences m_file, so InitCfg must run before any SetCfg.
    m_file.emplace(logic::DefaultSettingsFolder(), fileName);
    {
        // Blocked so that index 0 is set without the box emitting signals; any index the file
        // names is applied later through m_switchLanguage.
        const QSignalBlocker blocker(language);
        language.setCurrentIndex(0);
    }
    // A missing folder means a first run: defaults go into the controls and are written at once,
    // so the next start finds a file.
    if (!m_file->folderExists()) {
        if (!m_file->createFolder())
            DebugLog("InitCfg: cannot create the folder %s\n", m_file->folder().c_str());
        relay.setEditText(QString::fromLatin1(kFirstRunRelayAddress));
        m_remembered.account.rememberMe = false;
        SetCfg(localAddressSetting);
    } else {
        std::string content;
        // If the read fails, the controls keep what the form built them with.
        if (m_file->read(content) == logic::SettingsIo::Ok)
            applySettings(logic::ParseSettings(content));
        else
            DebugLog("InitCfg: cannot read %s\n", m_file->path().c_str());
    }

    m_ui.Proj->setEditText(ToQString(ProjectFilter::kAll));
    // Selecting the first relay item would replace the address just read with "<Customized>".
    const QString relayText = relay.currentText();
    relay.setCurrentIndex(0);
    relay.setEditText(relayText);
    QComboBox& protocol = *m_ui.ComboBox2;
    protocol.setCurrentIndex(0);
}

void WindowSettings::applySettings(const logic::StoredSettings& stored) {
    QRadioButton& localBroadcast = *m_ui.RadioButton1;
    QRadioButton& viaRelay = *m_ui.RadioButton2;
    QComboBox& relay = *m_ui.ComboBox1;
    QComboBox& language = *m_ui.ComboBox4;
    QPushButton& delay = *m_ui.Button3;
    // Each value is applied only when the file had it; absent ones leave the controls and
    // remembered values as they were. For the radio buttons, true checks local broadcast and false
    // checks the relay.
    if (stored.localBroadcast)
        (*stored.localBroadcast ? localBroadcast : viaRelay).setChecked(true);
    if (stored.relayText)
        relay.setEditText(ToQString(*stored.relayText));
    if (stored.rememberedId)
        m_remembered.account.id = *stored.rememberedId;
    if (stored.rememberedPw)
        m_remembered.account.pw = *stored.rememberedPw;
    if (stored.rememberMe)
        m_remembered.account.rememberMe = *stored.rememberMe;
    if (stored.verifyUpgrade)
        m_remembered.verifyUpgrade = *stored.verifyUpgrade;
    if (stored.localAdapter)
        m_remembered.adapter = *stored.localAdapter;
    if (stored.languageIndex) {
        int item = *stored.languageIndex;
        DebugLog("MultiLan[%d]\n", item);
        // An index beyond the box falls back to item 0, English; for example, 5 with three
        // languages becomes 0.
        if (item >= language.count()) {
            DebugLog("MultiLan: no language %d; English instead\n", item);
            item = 0;
        }
        {
            const QSignalBlocker blocker(language);
            language.setCurrentIndex(item);
        }
        // The box's signals were blocked above, so this callback is what actually switches the
        // language.
        m_switchLanguage(item);
    }
    // In the language just chosen.
    if (stored.delay)
        delay.setText(ToQString(logic::DelayCaption(*stored.delay)));
    if (stored.windowSize)
        FitWindowSize(m_window, stored.windowSize);
    // A missing flag counts as not maximised.
    if (stored.windowMaximized.value_or(false))
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    if (stored.columnWidths) {
        logic::ColumnWidths widths = *stored.columnWidths;
        // Widths are adjusted from the saved window width to the width the window has after
        // FitWindowSize.
        if (stored.windowSize)
            logic::NarrowColumnWidths(widths, stored.windowSize->width, m_window.width());
        m_ui.StringGrid1->setUserColumnWidths(widths);
    }
}

void WindowSettings::SetCfg(const std::string& localAddressSetting) {
    const QComboBox& relay = *m_ui.ComboBox1;
    const QComboBox& protocol = *m_ui.ComboBox2;
    const QComboBox& language = *m_ui.ComboBox4;
    const QPushButton& delay = *m_ui.Button3;
    logic::SettingsValues values;
    const QRadioButton& localBroadcast = *m_ui.RadioButton1;
    values.localBroadcast = localBroadcast.isChecked();
    const QString relayText = relay.currentText();
    // The result is -1 when the typed text matches no item exactly, case included.
    values.relaySelectedIndex = relay.findText(relayText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    values.relayText = ToBytes(relayText);
    values.protocol = ToBytes(protocol.currentText());
    values.projectType = ToBytes(m_ui.Proj->currentText());
    const QCheckBox& upnpSearch = *m_ui.CheckBox1;
    values.upnpSearch = upnpSearch.isChecked();
    values.sortColumn = m_ui.StringGrid1->sortColumn();
    values.rememberMe = m_remembered.account.rememberMe;
    values.rememberedId = m_remembered.account.id;
    values.rememberedPw = m_remembered.account.pw;
    values.languageIndex = language.currentIndex();
    values.verifyUpgrade = m_remembered.verifyUpgrade;
    values.localAdapter = localAddressSetting;
    // The delay is parsed back from the button's caption.
    values.delay = logic::NotedDelaySetting(ToBytes(delay.text()));
    // The size the window comes back to from maximised is the one the user chose.
    const QSize size = m_window.isMaximized() ? m_window.normalGeometry().size() : m_window.size();
    values.windowSize = {size.width(), size.height()};
    values.windowMaximized = m_window.isMaximized();
    values.columnWidths = m_ui.StringGrid1->userColumnWidths();
    // A failed write is only logged; the caller is told nothing.
    if (m_file->write(logic::FormatSettings(values)) != logic::SettingsIo::Ok)
        DebugLog("SetCfg: cannot write %s\n", m_file->path().c_str());
}

void FitWindowSize(QWidget& window, std::optional<logic::WindowSize> saved) {
    // The minimum size hint, the saved size and the screen's area all go to OpeningWindowSize,
    // which picks the size.
    const QSize minimum = window.minimumSizeHint();
    // Without a screen (every monitor unplugged) there is no edge to keep inside.
    const QScreen* shownOn = window.screen();
    const QSize area = shownOn != nullptr ? shownOn->availableGeometry().size()
                                          : QSize(logic::kMaxWindowSide, logic::kMaxWindowSide);
    const logic::WindowSize size =
        logic::OpeningWindowSize(saved, {minimum.width(), minimum.height()}, {area.width(), area.height()});
    window.resize(size.width, size.height);
}

} // namespace zeltra::gui
