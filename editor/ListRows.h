// The columns of the eight entity lists (internal to the browser window).
#pragma once

namespace editor {

class TEditorForm;

// Gives each list of the window its columns (caption, width, sort rule in the tag).
void SetListColumns(TEditorForm &form);

}  // namespace editor
