#include "StringTable.h"

#include <QString>

#include "ProgramResources.h"

namespace {
constexpr size_t kBufferSize = 1024;
}  // namespace

std::string LocalTextWithin(const std::u16string& text, size_t maxBytes) {
    const QString whole = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    std::string result;
    // One character at a time, so a character that would not fit whole is left out instead of
    // leaving half of a multi-byte sequence at the end.
    for (qsizetype i = 0; i < whole.size();) {
        const qsizetype length = whole.at(i).isHighSurrogate() && i + 1 < whole.size() &&
                                         whole.at(i + 1).isLowSurrogate()
                                     ? 2
                                     : 1;
        const QByteArray encoded = whole.mid(i, length).toLocal8Bit();
        if (result.size() + static_cast<size_t>(encoded.size()) > maxBytes) break;
        result.append(encoded.constData(), static_cast<size_t>(encoded.size()));
        i += length;
    }
    return result;
}

std::string LoadStr(int ident) {
    const auto entry = ProgramResources().stringEntry(ident);
    if (!entry) return {};
    return LocalTextWithin(*entry, kBufferSize - 1);
}
