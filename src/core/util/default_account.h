#pragma once

// The account a device leaves the factory with: what the sign-in dialogs offer while "Keep me Signed-In"
// is off, and what zeltra-cli uses when no user or password is given.

namespace zeltra {

inline constexpr const char* kDefaultUser = "Admin";
inline constexpr const char* kDefaultPassword = "8642";

} // namespace zeltra
