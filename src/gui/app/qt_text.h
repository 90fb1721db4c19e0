#pragma once

// The program's own texts (message tables, packs, settings, device records) are UTF-8 bytes; the
// widgets take QStrings.

#include "util/control_character.h"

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
// what the device sent is never replaced by substitution marks. A control character it holds
// (IsControlCharacter) is shown as the replacement character "\uFFFD": a device text must never break a
// line or reach a widget as a raw control, and that mark is in the fonts every desktop has (the control
// pictures are not).
// exact tells whether the text shown is the very bytes decoded (false when they were not UTF-8 or held
// a control character): callers that must keep the bytes keep them beside it.
inline QString DeviceText(std::string_view bytes, bool* exact = nullptr) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless: a text ending inside a sequence ("Caf\xE9" in Latin-1) is no UTF-8, not a sequence to be
    // finished by a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    const bool isUtf8 = !utf8.hasError();
    if (!isUtf8)
        text = QString::fromLatin1(view);
    bool controls = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every control is one UTF-16 unit, never half of a surrogate pair.
        if (IsControlCharacter(text.at(i).unicode())) {
            text[i] = QChar::ReplacementCharacter;
            controls = true;
        }
    }
    if (exact != nullptr)
        *exact = isUtf8 && !controls;
    return text;
}

} // namespace zeltra::gui
