#pragma once

// The size the main window opens at, from the settings file or the default, kept on the screen.

#include <optional>
#include <span>

namespace zeltra::gui::logic {

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Shows every column of a typical list on a 1366x768 screen, title bar and task bar included.
inline constexpr WindowSize kDefaultWindowSize{1240, 660};
// What the system adds around the window (borders, title bar) before the window is first shown and its
// frame is known.
inline constexpr WindowSize kWindowFrameAllowance{16, 40};

// The saved size when there is one, else the default; no smaller than the window's minimum, and no
// larger than the screen's free area less the frame (a size saved on a larger monitor is brought back
// inside the smaller one). When the minimum itself does not fit, the screen wins.
WindowSize OpeningWindowSize(std::optional<WindowSize> saved, WindowSize minimum, WindowSize screenArea);

// Column widths the user set on a window that now opens narrower (a larger monitor's), narrowed in the
// same proportion, so that the columns still end where they did against the window's edge.
void NarrowColumnWidths(std::span<int> widths, int savedWindowWidth, int openingWidth);

} // namespace zeltra::gui::logic
