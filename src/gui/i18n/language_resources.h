#pragma once

namespace zeltra::gui {

// Builds the language table from the packs compiled into the program, in the order English, Chinese,
// French. A pack that cannot be read is reported in the debug log and skipped. True when at least one
// pack was processed.
bool LoadLanguagePacksFromResources();

} // namespace zeltra::gui
