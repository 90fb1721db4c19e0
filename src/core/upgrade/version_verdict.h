#pragma once

// What the version read back after an upgrade says about a device, as a result line and a report show it.

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

enum class VerifyOutcome {
    Upgraded,  // back with another version than before
    Unchanged, // back with the version it had
    Back,      // back with a version, but the one before is unknown: nothing says it changed
    NotBack,   // gave no version within the time allowed (or until the wait was cancelled)
    Skipped,   // its upload did not finish: nothing to check
};

struct VersionVerdict {
    VerifyOutcome outcome = VerifyOutcome::Skipped;
    std::optional<std::string> before; // none: the device gave none before the upload
    std::string after;                 // the version once back
    int waitedSeconds = 0;             // NotBack: how long the device was waited for
};

// The version a report or line shows for one that was not read: "unknown".
std::string VersionShown(const std::optional<std::string>& version);

// "upgraded BEFORE -> AFTER", "unchanged BEFORE", "back AFTER (version before unknown)", "not back after N
// s" or "-" (skipped).
std::string VerifyText(const VersionVerdict& verdict);

// VerifyText's shape in the language shown now ("mis à jour BEFORE -> AFTER"), for people to read; "" when
// skipped.
std::string VerifyStatusText(const VersionVerdict& verdict);

// The verdict's key in machine-read output: "upgraded", "unchanged", "back", "not-back", "skipped".
std::string_view VerifyKey(VerifyOutcome outcome);

} // namespace zeltra
