/*
 * Turns a language pack's section for one form into translations per component. The component's
 * kind picks which keys are looked up, each under "Component.Property", and any key that is absent
 * leaves its field empty. Lists come from numbered keys, pixel sizes must be plain integers, and
 * component captions gain padding. ReplaceItems swaps a list's items and keeps the selection only
 * when it still fits.
 */
#include "i18n/form_translation.h"

#include "util/debug_log.h"

#include <charconv>

namespace zeltra {

namespace {

// Added to component captions only; the form caption from FormCaption is left as read.
constexpr std::string_view kCaptionPadding = "  ";

struct KindRule {
    const char* captionKey; // nullptr: no caption
    bool hint;
    bool text;
    const char* listKey; // "Items", "Lines" or nullptr
    bool geometry;
};

// Each rule says which of caption, hint, text, list and geometry a kind takes, and under which key
// names.
KindRule RuleFor(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label:
        return {"Caption", false, false, nullptr, true};
    case ComponentKind::Button:
        return {"Caption", true, false, nullptr, true};
    case ComponentKind::MenuItem:
    case ComponentKind::TabSheet:
        return {"Caption", false, false, nullptr, false};
    case ComponentKind::CheckBox:
    case ComponentKind::GroupBox:
    case ComponentKind::RadioButton:
        return {"Caption", false, false, nullptr, true};
    case ComponentKind::LabeledEdit:
        return {"EditLabel.Caption", false, false, nullptr, true};
    case ComponentKind::ComboBox:
        return {nullptr, true, true, "Items", true};
    case ComponentKind::RadioGroup:
        return {"Caption", false, false, "Items", true};
    case ComponentKind::Memo:
        return {nullptr, false, true, "Lines", true};
    case ComponentKind::Grid:
        break;
    }
    // Grids, and any value outside the listed kinds, take only a hint: no caption, text, list or
    // geometry.
    return {nullptr, true, false, nullptr, false};
}

class ComponentKeys final {
public:
    // Keys are the component name, a dot and the property, so "Button1" and "Caption" give
    // "Button1.Caption". The object keeps a reference to the section and must not outlive it.
    ComponentKeys(const IniSection& section, std::string_view component)
        : m_section(section), m_prefix(component) {
        m_prefix += '.';
    }

    const std::string* find(std::string_view property) const {
        const auto found = m_section.find(m_prefix + std::string(property));
        return found == m_section.end() ? nullptr : &found->second;
    }

    std::optional<std::string> value(std::string_view property) const {
        const std::string* found = find(property);
        return found ? std::optional<std::string>(*found) : std::nullopt;
    }

    std::optional<int> pixels(std::string_view property) const {
        const std::string* found = find(property);
        if (!found)
            return std::nullopt;
        int number = 0;
        const char* first = found->data();
        const char* last = found->data() + found->size();
        const auto [end, error] = std::from_chars(first, last, number);
        // The whole value must be an integer with an optional minus sign. "12px" stops early and
        // "" parses nothing, so either one is logged and skipped.
        if (error != std::errc() || end != last || first == last) {
            DebugLog("Language pack: %s%.*s = \"%s\" is not a number of pixels; not applied\n",
                     m_prefix.c_str(), static_cast<int>(property.size()), property.data(), found->c_str());
            return std::nullopt;
        }
        return number;
    }

    std::optional<std::vector<std::string>> list(std::string_view listKey) const {
        const std::string stem = std::string(listKey) + ".Strings";
        std::vector<std::string> items;
        // Items are read from Strings1 upward and stop at the first missing number, so Strings1,
        // Strings2 and Strings4 give two items.
        for (int n = 1;; ++n) {
            const std::string* item = find(stem + std::to_string(n));
            if (!item)
                break;
            items.push_back(*item);
        }
        // A list with no items is reported as absent rather than as an empty list.
        if (items.empty())
            return std::nullopt;
        return items;
    }

private:
    const IniSection& m_section;
    std::string m_prefix;
};

} // namespace

std::optional<std::string> FormCaption(const IniSection& section) {
    // The form's own caption sits under the bare key "Caption", with no component prefix.
    const auto found = section.find("Caption");
    return found == section.end() ? std::nullopt : std::optional<std::string>(found->second);
}

ComponentTranslation TranslateComponent(const IniSection& section, std::string_view component,
                                        ComponentKind kind) {
    const KindRule rule = RuleFor(kind);
    const ComponentKeys keys(section, component);
    ComponentTranslation result;
    if (rule.captionKey) {
        result.caption = keys.value(rule.captionKey);
        if (result.caption)
            *result.caption += kCaptionPadding;
    }
    if (rule.hint)
        result.hint = keys.value("Hint");
    if (rule.text)
        result.text = keys.value("Text");
    if (rule.listKey)
        result.items = keys.list(rule.listKey);
    if (rule.geometry)
        result.geometry = {keys.pixels("Top"), keys.pixels("Left"), keys.pixels("Height"),
                           keys.pixels("Width")};
    return result;
}

ItemList ReplaceItems(const ItemList& before, std::vector<std::string> packItems) {
    ItemList after;
    after.items = std::move(packItems);
    // For example, a selection of 3 with a pack of three items (indexes 0 to 2) falls back to -1,
    // meaning no selection.
    const bool stillThere =
        before.selectedIndex >= 0 && before.selectedIndex < static_cast<int>(after.items.size());
    after.selectedIndex = stillThere ? before.selectedIndex : -1;
    return after;
}

} // namespace zeltra
