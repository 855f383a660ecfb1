// Text between the core (UTF-8 std::string) and Qt.
#pragma once

#include <QString>

#include <string>

namespace gui {

inline QString qs(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toStd(const QString &text) { return text.toUtf8().toStdString(); }

}  // namespace gui
