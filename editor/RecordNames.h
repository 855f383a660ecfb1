// The records' text members as the editor reads and sets them. The records
// keep the bytes their text was read from; the editor only ever sees and
// gives whole texts, through these two helpers.
#pragma once

#include <string>

namespace editor {

template <class Text> std::string TextOf(const Text &member) { return std::string(member); }

template <class Text> void SetText(Text &member, const std::string &text) { member = text; }

// A general's full name: surname directly followed by given name.
template <class General> std::string FullName(const General &g) { return TextOf(g.Surname) + TextOf(g.GivenName); }

}  // namespace editor
