/*
 * Checks how one INI section of a language pack becomes per-control translations.
 * TranslateComponent reads the keys that start with a component's name and a dot, and the
 * component's kind decides which of those keys it takes. FormCaption reads the bare Caption key,
 * and ReplaceItems swaps a list's strings while keeping a selection that still fits. The shared
 * kSection gives every property to the control named X, so each kind's expected fields show which
 * keys that kind accepts.
 */
#include "i18n/form_translation.h"

#include <gtest/gtest.h>

namespace zeltra {
namespace {

using Items = std::vector<std::string>;

// Every key is for X except the bare window Caption and one X1 key. X1's name only starts with X,
// and no dot follows the X, so that key must not leak into X's translation.
const IniSection kSection = {
    {"Caption", "Zeltra"},
    {"X.Caption", "Upgrade"},
    {"X.EditLabel.Caption", "Address"},
    {"X.Hint", "Tip"},
    {"X.Text", "Typed"},
    {"X.Left", "12"},
    {"X.Top", "abc"},
    {"X.Width", "7px"},
    {"X.Height", "30"},
    {"X1.Caption", "Belongs to another control"},
};

// Each caption a kind takes comes back with two spaces appended, so "Upgrade" is expected as
// "Upgrade  ".
TEST(FormTranslation, EachKindTakesItsOwnKeysAndCaptionsGetTwoSpaces) {
    const std::optional<std::string> none;
    // One row per kind: the caption, hint and text it should produce (none where the kind ignores
    // that key) and whether the Left and Height values apply to it.
    const struct {
        ComponentKind kind;
        std::optional<std::string> caption;
        std::optional<std::string> hint;
        std::optional<std::string> text;
        bool geometry;
    } cases[] = {
        {ComponentKind::Label, "Upgrade  ", none, none, true},
        {ComponentKind::Button, "Upgrade  ", "Tip", none, true},
        {ComponentKind::MenuItem, "Upgrade  ", none, none, false},
        {ComponentKind::TabSheet, "Upgrade  ", none, none, false},
        {ComponentKind::CheckBox, "Upgrade  ", none, none, true},
        {ComponentKind::GroupBox, "Upgrade  ", none, none, true},
        {ComponentKind::RadioButton, "Upgrade  ", none, none, true},
        {ComponentKind::RadioGroup, "Upgrade  ", none, none, true},
        {ComponentKind::LabeledEdit, "Address  ", none, none, true},
        {ComponentKind::ComboBox, none, "Tip", "Typed", true},
        {ComponentKind::Memo, none, none, "Typed", true},
        {ComponentKind::Grid, none, "Tip", none, false},
    };
    for (const auto& c : cases) {
        const ComponentTranslation t = TranslateComponent(kSection, "X", c.kind);
        // The kind is cast to int so that a failure message names the row by its enum value.
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(t.caption, c.caption) << "kind " << kind;
        EXPECT_EQ(t.hint, c.hint) << "kind " << kind;
        EXPECT_EQ(t.text, c.text) << "kind " << kind;
        // Only decimal pixel values apply: Left and Height; "abc" and "7px" do not.
        EXPECT_EQ(t.geometry.left, c.geometry ? std::optional<int>(12) : std::nullopt) << "kind " << kind;
        EXPECT_EQ(t.geometry.height, c.geometry ? std::optional<int>(30) : std::nullopt) << "kind " << kind;
        // Top ("abc") and Width ("7px") stay unset even for the kinds that accept geometry.
        EXPECT_FALSE(t.geometry.top) << "kind " << kind;
        EXPECT_FALSE(t.geometry.width) << "kind " << kind;
    }
}

// The window caption gets no two-space padding, and a section with only component keys gives no
// caption at all.
TEST(FormTranslation, WindowCaptionIsTheBareKeyAsItIs) {
    EXPECT_EQ(FormCaption(kSection), "Zeltra");
    EXPECT_FALSE(FormCaption({{"Button1.Caption", "Zeltra"}}));
}

// X1's own caption is used and padded like any other. kSection has no X1.Hint, and nothing at all
// for Button1.
TEST(FormTranslation, KeysOfOtherComponentsDoNotApply) {
    const ComponentTranslation t = TranslateComponent(kSection, "X1", ComponentKind::Button);
    EXPECT_EQ(t.caption, "Belongs to another control  ");
    EXPECT_FALSE(t.hint);
    EXPECT_FALSE(TranslateComponent(kSection, "Button1", ComponentKind::Button).caption);
}

// Items are read from Strings1, Strings2 and onward, stopping at the first missing number. Here
// Strings3 is absent, so Strings4 is never read.
TEST(FormTranslation, ItemsRunFromStrings1ToTheFirstGapAndKeepTheSelection) {
    const IniSection section = {
        {"Box.Items.Strings1", "Court"},         {"Box.Items.Strings2", "Moyen"},
        {"Box.Items.Strings4", "After a gap"},   {"Memo1.Lines.Strings1", "Line one"},
        {"Gap.Items.Strings2", "No first item"},
    };
    const ComponentTranslation box = TranslateComponent(section, "Box", ComponentKind::ComboBox);
    ASSERT_TRUE(box.items);
    EXPECT_EQ(*box.items, (Items{"Court", "Moyen"}));
    // A RadioGroup reads the same Items keys as a ComboBox and gets the same list.
    EXPECT_EQ(TranslateComponent(section, "Box", ComponentKind::RadioGroup).items, box.items);

    // The old selection 1 is still below the new count of 2, so it is kept. Index 2 is not below
    // 2, so it becomes -1, and -1 stays -1.
    const ItemList kept = ReplaceItems({{"Short", "Middle", "Long"}, 1}, *box.items);
    EXPECT_EQ(kept.items, (Items{"Court", "Moyen"}));
    EXPECT_EQ(kept.selectedIndex, 1);
    EXPECT_EQ(ReplaceItems({{"Short", "Middle", "Long"}, 2}, *box.items).selectedIndex, -1)
        << "an index past the new items selects nothing";
    EXPECT_EQ(ReplaceItems({{"Short"}, -1}, *box.items).selectedIndex, -1);

    EXPECT_EQ(TranslateComponent(section, "Memo1", ComponentKind::Memo).items, (Items{"Line one"}));
    // Gap has a Strings2 but no Strings1, so no item list is produced and the control keeps its
    // own.
    EXPECT_FALSE(TranslateComponent(section, "Gap", ComponentKind::ComboBox).items)
        << "without Strings1 the control keeps its items";
    EXPECT_FALSE(TranslateComponent(section, "Memo1", ComponentKind::ComboBox).items)
        << "memos use Lines, boxes Items";
}

} // namespace
} // namespace zeltra
