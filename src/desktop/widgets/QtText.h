// Texts cross between the core (8-bit, in the locale's encoding, as file names are) and Qt
// (UTF-16) only through these two.
#pragma once

#include <QString>

#include <string>

namespace sarnaby::desktop {

inline QString ToQt(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

} // namespace sarnaby::desktop
