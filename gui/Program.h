// The look every window of the program shares, set once the application exists.
#pragma once

namespace gui {

// The program's display name and its font (a CJK face at 12 pixels).
void SetUpApplication();

}  // namespace gui
