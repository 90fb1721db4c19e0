/*
 * Keeps the message tables, three arrays of 256 strings indexed by MessageTable, which start from
 * the built-in texts and are overwritten from INI sections. setEntries edits one table in place
 * while holding the mutex. loadLanguage builds a whole fresh set outside the lock and then swaps
 * it in, so readers copying through entry see either the old language or the new one. Text and
 * SetMessageEntries all reach the single function-local instance that ProcessMessageTables
 * returns.
 */
#include "i18n/message_tables.h"

#include "i18n/message_defaults.h"
#include "i18n/message_entries.h"
#include "i18n/message_escapes.h"
#include "util/debug_log.h"

#include <charconv>
#include <iterator>
#include <mutex>

namespace zeltra {

namespace {

// Section names in MessageTable order: name i fills table i in loadLanguage, and the static_assert
// there checks that the count matches.
constexpr const char* kSectionNames[] = {"ErrorMessage", "Message", "ItemString"};

// The enum values 0, 1 and 2 are the tables' positions in the outer array.
std::size_t Index(MessageTable table) {
    return static_cast<std::size_t>(table);
}

// A key as the entry number it names: decimal with an optional sign; anything else counts as 0.
long KeyNumber(const std::string& key) {
    const char* first = key.data();
    const char* last = key.data() + key.size();
    // from_chars accepts a leading '-' but not '+', so the '+' is skipped by hand: "+7" reads as
    // 7.
    if (first != last && *first == '+')
        ++first;
    long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Each of these reads as 0 and so overwrites entry 0: trailing text ("12a"), a number too
    // large for long, an empty key, or a lone "+".
    if (error != std::errc() || end != last || first == last) {
        DebugLog("Message key \"%s\" is not a number; it sets entry 0\n", key.c_str());
        return 0;
    }
    return number;
}

} // namespace

MessageTables::MessageTables() : m_tables(BuiltInTexts()) {}

MessageTables::Tables MessageTables::BuiltInTexts() {
    // Only Message and ItemString get built-in texts, so every ErrorMessage entry starts as an
    // empty string.
    Tables tables;
    for (const DefaultText<MessageEntry>& entry : DefaultMessageEntries())
        tables[Index(MessageTable::Message)][static_cast<std::size_t>(EntryNumber(entry.entry))] = entry.text;
    for (const DefaultText<ItemStringEntry>& entry : DefaultItemStringEntries())
        tables[Index(MessageTable::ItemString)][static_cast<std::size_t>(EntryNumber(entry.entry))] =
            entry.text;
    return tables;
}

void MessageTables::SetEntries(Table& table, const IniSection& section) {
    for (const auto& [key, value] : section) {
        const long number = KeyNumber(key);
        // Negative numbers and numbers of 256 or more are dropped, which keeps the array index in
        // range. When two keys name the same number ("05" and "5"), the later key wins.
        if (number >= 0 && number < kMessageTableEntries)
            table[static_cast<std::size_t>(number)] = ExpandMessageEscapes(value);
    }
}

std::string MessageTables::entry(MessageTable table, int number) const {
    // The range check needs no lock. The returned copy leaves the caller holding nothing inside a
    // table that a later swap replaces.
    if (number < 0 || number >= kMessageTableEntries)
        return {};
    std::lock_guard lock(m_mutex);
    return m_tables[Index(table)][static_cast<std::size_t>(number)];
}

void MessageTables::setEntries(MessageTable table, const IniSection& section) {
    std::unique_lock lock(m_mutex);
    SetEntries(m_tables[Index(table)], section);
}

void MessageTables::loadLanguage(const IniSections& language) {
    // Built without the lock, so readers wait only for the swap.
    Tables tables = BuiltInTexts();
    static_assert(std::size(kSectionNames) == std::tuple_size_v<Tables>, "a section name per table");
    for (std::size_t i = 0; i < std::size(kSectionNames); ++i) {
        const auto section = language.find(kSectionNames[i]);
        if (section != language.end())
            SetEntries(tables[i], section->second);
    }
    std::unique_lock lock(m_mutex);
    // The lock was declared after tables, so it is released first; the old texts, now in tables,
    // are freed only after that.
    m_tables.swap(tables);
}

MessageTables& ProcessMessageTables() {
    // A function-local static, built on first use; the language makes its initialisation
    // thread-safe.
    static MessageTables tables;
    return tables;
}

std::string Text(MessageEntry entry) {
    return ProcessMessageTables().entry(MessageTable::Message, EntryNumber(entry));
}
std::string Text(ItemStringEntry entry) {
    return ProcessMessageTables().entry(MessageTable::ItemString, EntryNumber(entry));
}

void SetMessageEntries(MessageTable table, const IniSection& section) {
    ProcessMessageTables().setEntries(table, section);
}

} // namespace zeltra
