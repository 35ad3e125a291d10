#pragma once
// Texts between the core and Qt: the core keeps UTF-8 (std::string, string_view, literals),
// Qt keeps QString. Every window of both programs converts through these two.

#include <QString>

#include <string>
#include <string_view>

namespace qtsupport {

// UTF-8 text as a Qt string.
inline QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A Qt string as UTF-8 text.
inline std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace qtsupport
