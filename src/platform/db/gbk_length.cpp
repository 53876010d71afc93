#include "platform/db/gbk_length.h"

#include "platform/db/session.h"

namespace db {

int gbk_length(const QString& text) {
    if (std::optional<QByteArray> bytes = encode_gbk(text)) return int(bytes->size());
    int n = 0;
    for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

}  // namespace db
