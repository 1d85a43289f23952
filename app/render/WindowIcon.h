#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace app {

// The game's icon for the window manager's title bar and task switcher: a basketball, drawn here
// rather than shipped as a picture, so every build has it.
struct WindowIcon {
    int size = 0;
    std::vector<std::uint8_t> rgba; // rows top first, straight alpha
};

WindowIcon draw_window_icon(int size);

// Gives the window its icon; a window manager that takes none leaves the window as it was.
void set_window_icon(SDL_Window* window);

} // namespace app
