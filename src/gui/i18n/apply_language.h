#pragma once

#include <string_view>

class QWidget;

namespace zeltra::gui {

// ApplyLanguageToForm: applies the language's section named after the window's objectName (e.g.
// "MainForm") to the window and to every descendant whose objectName the section's keys use. Controls
// map onto the pack's kinds by class: labels, buttons, check boxes, radio buttons, group boxes, combo
// boxes, line edits labelled through a buddy label (EditLabel.Caption), plain-text memos, item views
// (Hint only) and actions (menu items). Signals are blocked while a control changes, so replacing a
// combo box's items does not run its handlers; an editable combo box keeps the text typed into it.
// Positions and sizes apply only to controls no layout manages.
void ApplyLanguageToForm(std::string_view language, QWidget& form);

} // namespace zeltra::gui
