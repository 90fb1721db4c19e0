/*
 * Picks the main window's opening size, the saved one or the default, fitted between the minimum
 * and the screen's room less the frame, and shrinks saved column widths in proportion when the
 * window opens narrower than it was saved.
 */
#include "logic/window_size.h"

#include <algorithm>

namespace zeltra::gui::logic {

namespace {

int Fitted(int wanted, int minimum, int room) {
    // The room cap comes after the minimum, so the screen wins: wanted 800, minimum 900, room 700
    // gives 700, and never less than 1.
    return std::max(1, std::min(std::max(wanted, minimum), room));
}

} // namespace

WindowSize OpeningWindowSize(std::optional<WindowSize> saved, WindowSize minimum, WindowSize screenArea) {
    const WindowSize wanted = saved.value_or(kDefaultWindowSize);
    return {Fitted(wanted.width, minimum.width, screenArea.width - kWindowFrameAllowance.width),
            Fitted(wanted.height, minimum.height, screenArea.height - kWindowFrameAllowance.height)};
}

void NarrowColumnWidths(std::span<int> widths, int savedWindowWidth, int openingWidth) {
    if (openingWidth <= 0 || savedWindowWidth <= openingWidth)
        return;
    for (int& width : widths)
        width = static_cast<int>(static_cast<long long>(width) * openingWidth / savedWindowWidth);
}

} // namespace zeltra::gui::logic
