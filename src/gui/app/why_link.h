#pragma once

// "Why?" beside the result line of a broadcast search that listed no device: it opens what each adapter
// heard (DiagnosisLines), in the language shown when it is opened. Its caption and hint come from the
// language packs under its object name, WhyLink.

#include "discovery/adapter_hearing.h"

#include <QPushButton>

namespace zeltra::gui {

class WhyLink final : public QPushButton {
public:
    // Hidden until a search lists nothing; parent shows the box.
    explicit WhyLink(QWidget* parent);

    // A search starts: the last one's reasons no longer hold.
    void searchStarted();
    // A search ended with what it heard; the link waits for its rows.
    void searchEnded(SearchHearing hearing);
    // The search's rows are listed: shown only when there is none and its hearing has something to say.
    void devicesListed(bool none);

private:
    void showReasons();

    SearchHearing m_hearing;
};

} // namespace zeltra::gui
