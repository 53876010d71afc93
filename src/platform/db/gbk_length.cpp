/*
 * Measures text by its GBK size and cuts it to a byte limit.
 */
#include "platform/db/gbk_length.h"

#include "platform/db/session.h"

namespace db {

int gbk_length(const QString& text) {
    if (std::optional<QByteArray> bytes = encode_gbk(text)) return int(bytes->size());
    int n = 0;
    // Used when encode_gbk gives nothing; a surrogate pair counts four here, two for each half.
    for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString cut_to_gbk_bytes(const QString& text, int bytes) {
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is one character.
        const qsizetype width = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int cost = gbk_length(text.mid(end, width));
        // Cutting “中文” to 3 bytes leaves “中”, since the second character would make 4.
        if (used + cost > bytes) break;
        used += cost;
        end += width;
    }
    return text.left(end);
}

}  // namespace db
