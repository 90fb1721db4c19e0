#pragma once

// The program's own texts (message tables, packs, settings, device records) are UTF-8 bytes; the
// widgets take QStrings.

#include "util/control_character.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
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
// what the device sent is never replaced by substitution marks. A control, format or separator character
// it holds (IsControlCharacter) is shown as the replacement character "\uFFFD", one mark a character: a
// device text must never break a line, reverse itself or reach a widget as a raw control, and that mark
// is in the fonts every desktop has (the control pictures are not).
// exact tells whether the text shown is the very bytes decoded (false when they were not UTF-8 or held
// a control character): callers that must keep the bytes keep them beside it.
inline QString DeviceText(std::string_view bytes, bool* exact = nullptr) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless: a text ending inside a sequence ("Caf\xE9" in Latin-1) is no UTF-8, not a sequence to be
    // finished by a next call that never comes. A leading byte order mark is part of the device's text,
    // not a hint to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(view);
    const bool isUtf8 = !utf8.hasError();
    if (!isUtf8)
        text = QString::fromLatin1(view);
    bool controls = false;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // Format characters lie beyond the first plane too (tags, U+E0001): read whole code points.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype units = pair ? 2 : 1;
        if (IsControlCharacter(code)) {
            shown += QChar::ReplacementCharacter;
            controls = true;
        } else {
            shown += QStringView(text).mid(i, units);
        }
        i += units;
    }
    text = std::move(shown);
    if (exact != nullptr)
        *exact = isUtf8 && !controls;
    return text;
}

// A message of our own lines that may carry device text (an address, a gateway a device reported): each
// line shown as DeviceText, the line breaks between them kept.
inline QString MessageWithDeviceText(std::string_view message) {
    QStringList lines;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines << DeviceText(message.substr(start, end - start));
    lines << DeviceText(message.substr(start));
    return lines.join(QLatin1Char('\n'));
}

} // namespace zeltra::gui
