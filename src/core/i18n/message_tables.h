#pragma once

// The three numbered message tables (ErrorMessage, Message, ItemString), 256 texts each. Every text the
// program sets at run time is read from them; a language pack overwrites them when it is applied.
// Reads may come from any thread; each read returns a copy taken under the table lock. Code reads the
// process-wide tables by entry name (i18n/message_entries.h).

#include "i18n/ini_text.h"

#include <array>
#include <mutex>
#include <string>

namespace zeltra {

enum class MessageTable { ErrorMessage = 0, Message = 1, ItemString = 2 };

inline constexpr int kMessageTableEntries = 256;

class MessageTables final {
public:
    // Holds the built-in English texts.
    MessageTables();

    // Entry number of a table; an entry never set, or a number outside 0..255, reads as "".
    std::string entry(MessageTable table, int number) const;

    // For every key in key order: the key read as a decimal number (a key that is not a number counts
    // as 0, and is logged); numbers 0..255 set that entry to the value with its escapes expanded,
    // others are ignored.
    void setEntries(MessageTable table, const IniSection& section);

    // Makes the tables show one language: the built-in texts, overwritten by the language's
    // [ErrorMessage], [Message] and [ItemString] sections. Readers see the tables before or after, never
    // half-way. Starting from the built-in texts means an entry the new language lacks never keeps the
    // text of the language shown before.
    void loadLanguage(const IniSections& language);

private:
    using Table = std::array<std::string, kMessageTableEntries>;
    using Tables = std::array<Table, 3>;

    static Tables BuiltInTexts();
    static void SetEntries(Table& table, const IniSection& section);

    // A plain mutex: mingw-w64's reader-writer lock fails lock calls under contention, and readers only
    // copy one text.
    mutable std::mutex m_mutex;
    Tables m_tables;
};

// The process-wide tables, in force for the life of the program.
MessageTables& ProcessMessageTables();

// SetMessageEntries on the process-wide tables.
void SetMessageEntries(MessageTable table, const IniSection& section);

} // namespace zeltra
