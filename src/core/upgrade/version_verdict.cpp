/*
 * Turns a VersionVerdict into three forms: a fixed English result line, the same line in the
 * language shown now, and a key for machine-read output. Each form switches on the outcome alone.
 * A before-version that was never read is shown through VersionShown.
 */
#include "upgrade/version_verdict.h"

#include "devicecmd/command_result_text.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"

namespace zeltra {

std::string VersionShown(const std::optional<std::string>& version) {
    // A missing version is shown as the kTextUnknown text rather than as an empty string.
    return version ? *version : std::string(kTextUnknown);
}

std::string VerifyText(const VersionVerdict& verdict) {
    switch (verdict.outcome) {
    case VerifyOutcome::Upgraded:
        return "upgraded " + VersionShown(verdict.before) + " -> " + verdict.after;
    case VerifyOutcome::Unchanged:
        return "unchanged " + VersionShown(verdict.before);
    case VerifyOutcome::Back:
        return "back " + verdict.after + " (version before unknown)";
    case VerifyOutcome::NotBack:
        // For example, waitedSeconds of 600 gives "not back after 600 s".
        return "not back after " + std::to_string(verdict.waitedSeconds) + " s";
    case VerifyOutcome::Skipped:
        return "-";
    }
    // Reached only for a value outside the enumerators, which is then shown like a skipped
    // verdict.
    return "-";
}

std::string VerifyStatusText(const VersionVerdict& verdict) {
    switch (verdict.outcome) {
    case VerifyOutcome::Upgraded:
        return Text(ItemStringEntry::VerifyUpgraded) + " " + VersionShown(verdict.before) + " -> " +
               verdict.after;
    case VerifyOutcome::Unchanged:
        return Text(ItemStringEntry::VerifyUnchanged) + " " + VersionShown(verdict.before);
    case VerifyOutcome::Back:
        // The after-version fills the template's string slot. For NotBack, the waited seconds fill
        // its number slot, already converted to text.
        return FilledText(Text(ItemStringEntry::VerifyBackBeforeUnknown), {.s = {verdict.after}});
    case VerifyOutcome::NotBack:
        return FilledText(Text(ItemStringEntry::VerifyNotBack),
                          {.d = {std::to_string(verdict.waitedSeconds)}});
    case VerifyOutcome::Skipped:
        return {};
    }
    return {};
}

// These keys are fixed strings and are not translated, unlike VerifyStatusText.
std::string_view VerifyKey(VerifyOutcome outcome) {
    switch (outcome) {
    case VerifyOutcome::Upgraded:
        return "upgraded";
    case VerifyOutcome::Unchanged:
        return "unchanged";
    case VerifyOutcome::Back:
        return "back";
    case VerifyOutcome::NotBack:
        return "not-back";
    case VerifyOutcome::Skipped:
        return "skipped";
    }
    // A value outside the enumerators gets the skipped key.
    return "skipped";
}

} // namespace zeltra
