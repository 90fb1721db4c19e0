/*
 * Keeps the process's one language table and its current language in a single static, built on
 * first use and guarded by one mutex. Each function locks it for its whole access. Loading runs
 * the table load under the lock and writes the debug log only after releasing it.
 */
#include "i18n/localisation.h"

#include "i18n/language_table.h"
#include "i18n/message_tables.h"
#include "util/debug_log.h"

#include <mutex>

namespace zeltra {

namespace {

struct LocalisationState {
    // A plain mutex: mingw-w64's reader-writer lock fails lock calls under contention.
    std::mutex mutex;
    LanguageTable languages;
    LanguageChoice current;
};

LocalisationState& State() {
    // A function-local static is built on the first call, and C++ makes that first construction
    // thread-safe.
    static LocalisationState state;
    return state;
}

} // namespace

bool LoadLanguagePacks(const std::vector<PackSource>& packs) {
    LocalisationState& state = State();
    PackLoadReport report;
    {
        std::unique_lock lock(state.mutex);
        report = state.languages.load(packs);
    }
    // These lines work from the copied report, so logging does not hold the lock.
    for (const std::string& problem : report.problems)
        DebugLog("Language pack %s\n", problem.c_str());
    if (!report.anyRead())
        DebugLog("No language pack could be read; the built-in English texts stay\n");
    return report.anyRead();
}

std::vector<std::string> LoadedLanguages() {
    LocalisationState& state = State();
    std::lock_guard lock(state.mutex);
    return state.languages.languages();
}

IniSection FormSection(std::string_view language, std::string_view form) {
    LocalisationState& state = State();
    std::lock_guard lock(state.mutex);
    // Copying the section out before the lock is released keeps callers from holding a reference
    // that a concurrent LoadLanguagePacks could replace.
    return state.languages.section(language, form);
}

bool LoadMessageTables(std::string_view language) {
    LocalisationState& state = State();
    std::lock_guard lock(state.mutex);
    const IniSections* sections = state.languages.find(language);
    if (sections == nullptr) {
        DebugLog("Language \"%.*s\" is not loaded; the message tables stay as they are\n",
                 static_cast<int>(language.size()), language.data());
        return false;
    }
    // The lock stays held through loadLanguage because sections points into the table. Releasing
    // it first would let a reload replace that data while it is being read.
    ProcessMessageTables().loadLanguage(*sections);
    return true;
}

LanguageChoice CurrentLanguage() {
    LocalisationState& state = State();
    std::lock_guard lock(state.mutex);
    return state.current;
}

void SetCurrentLanguage(LanguageChoice choice) {
    LocalisationState& state = State();
    std::unique_lock lock(state.mutex);
    state.current = std::move(choice);
}

} // namespace zeltra
