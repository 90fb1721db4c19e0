#pragma once

// A TMainForm of its own for each test: a fresh settings folder (APPDATA), every message box answered
// with OK and recorded, controls looked up by their component names.

#include "app/main_form.h"
#include "common/message_box_service.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class MainFormFixture final {
public:
    MainFormFixture();
    ~MainFormFixture();
    MainFormFixture(const MainFormFixture&) = delete;
    MainFormFixture& operator=(const MainFormFixture&) = delete;

    // Constructs and shows the window (start-up reads the settings file).
    zeltra::gui::TMainForm& open();
    zeltra::gui::TMainForm& form() const { return *m_form; }
    // Closes the window (which writes the settings) and destroys it.
    void closeAndDestroy();

    // A control by its component name; a missing one ends the test run, since nothing else can be judged.
    template <class T> T& child(const char* name) const {
        T* found = m_form->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("TMainForm has no %s named %s", T::staticMetaObject.className(), name);
        return *found;
    }

    // Searches from the client side of the namespace pair (scripts/netns-run) with the Short waits, so
    // that every search lasts about two seconds. False when that address is not in the local-address box.
    bool searchFromNamespaceClientQuickly();
    // Sets the Short waits with Button3, as a user would; false when its caption never reads "Short".
    bool chooseShortDelay();

    // The result line of a broadcast search from the client side: the count, then where it looked.
    static QString fromClient(const QString& countText);

    QString settingsFolder() const;
    QString settingsPath() const;
    void writeSettings(const QByteArray& content) const;
    QByteArray readSettings() const;
    // The hidden debug log.
    QString log() const;

    const std::vector<zeltra::gui::MessageBoxRequest>& boxes() const { return m_boxes; }

private:
    QTemporaryDir m_appData;
    std::unique_ptr<zeltra::gui::TMainForm> m_form;
    std::vector<zeltra::gui::MessageBoxRequest> m_boxes;
};
