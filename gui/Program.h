// The look every window of the program shares, set once the application exists.
#pragma once

#include <thread>

namespace gui {

// The title of the program's message boxes. Window titles are the windows'
// own captions, with nothing added.
inline constexpr const char *kMessageTitle = "Morav VARN";

// The program's font (a CJK face at 12 pixels).
void SetUpApplication();

// Reads the system's font configuration on a thread of its own while the
// application connects to the display: the first text the window draws
// needs it, and reading it takes several milliseconds. Made before the
// application; waits for its thread when destroyed.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

private:
    std::thread thread_;
};

}  // namespace gui
