#pragma once

// The program's own texts (message tables, packs, settings, device records) are UTF-8 bytes; the
// widgets take QStrings.

#include <QString>
#include <QStringDecoder>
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

// Device texts are UTF-8 when they decode as such; anything else is shown a byte a character, so that
// what the device sent is never replaced by substitution marks. isUtf8 tells which it was.
inline QString DeviceText(std::string_view bytes, bool* isUtf8 = nullptr) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(view);
    if (isUtf8 != nullptr)
        *isUtf8 = !utf8.hasError();
    return utf8.hasError() ? QString::fromLatin1(view) : text;
}

} // namespace zeltra::gui
