#pragma once

// Translating a window from its pack section. The window's code walks its controls and, for each,
// asks TranslateComponent with the control's component name and kind; it applies what comes back.
// Keys are "ComponentName.Property"; the rules per kind follow the classic form layout:
//
//   kind                          keys
//   Label                         Caption*, Top, Left, Height, Width
//   Button                        Caption*, Hint, Top, Left, Height, Width
//   MenuItem, TabSheet            Caption*
//   CheckBox, GroupBox,
//   RadioButton                   Caption*, Top, Left, Height, Width
//   LabeledEdit                   EditLabel.Caption*, Top, Left, Height, Width
//   ComboBox                      Text, Items.StringsN, Hint, Top, Left, Height, Width
//   RadioGroup                    Caption*, Items.StringsN, Top, Left, Height, Width
//   Memo                          Text, Lines.StringsN, Top, Left, Height, Width
//   Grid                          Hint
//
// (*) captions get two trailing spaces, which keeps the text clear of the control's edge.

#include "i18n/ini_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

enum class ComponentKind {
    Label,
    Button,
    MenuItem,
    TabSheet,
    CheckBox,
    GroupBox,
    RadioButton,
    LabeledEdit,
    ComboBox,
    RadioGroup,
    Memo,
    Grid,
};

struct Geometry {
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> height;
    std::optional<int> width;
};

// What a pack sets on one control; absent fields leave the control as it is. Apply text before items.
struct ComponentTranslation {
    std::optional<std::string> caption; // the caption, or a labelled edit's label; two spaces added
    std::optional<std::string> hint;
    std::optional<std::string> text; // a combo box's or memo's text
    // The complete new item list (combo box, radio group) or line list (memo): Strings1, Strings2, ...
    // up to the first missing number. Replace the control's items, keeping its selected index (see
    // ReplaceItems).
    std::optional<std::vector<std::string>> items;
    Geometry geometry; // pixels; a value that is not a decimal number is left out (and logged)
};

// The window's own caption: the section's bare "Caption" key, as it is.
std::optional<std::string> FormCaption(const IniSection& section);

ComponentTranslation TranslateComponent(const IniSection& section, std::string_view component,
                                        ComponentKind kind);

// A list control's items and selection.
struct ItemList {
    std::vector<std::string> items;
    int selectedIndex = -1; // -1: none
};

// The list after a pack's items replace the control's: the pack's items, with the same selected index
// when it still names an item and none otherwise.
ItemList ReplaceItems(const ItemList& before, std::vector<std::string> packItems);

} // namespace zeltra
