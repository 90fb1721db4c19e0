#pragma once

// The program's own texts (message tables, packs, settings, device records) are UTF-8 bytes; the
// widgets take QStrings.

#include <QString>
#include <string>
#include <string_view>

namespace zeltra::gui {

inline QString ToQString(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace zeltra::gui
