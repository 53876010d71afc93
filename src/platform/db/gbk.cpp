#include "platform/db/session.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

namespace db {

namespace {

// iconv descriptors are not shareable between threads, so each conversion
// opens its own; the cost is small next to a round trip to the server.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Characters glibc's GBK takes but the server's gbk has no bytes for: glibc
// follows code page 936 in putting the euro sign at 0x80, a byte the server
// refuses (strict) or stores as "?". The session test walks every character
// through the server, so this list stays exact.
constexpr char16_t kNotOnTheServer[] = {u'\u20AC'};

bool server_lacks(QChar c) {
    return std::find(std::begin(kNotOnTheServer), std::end(kNotOnTheServer), c.unicode()) != std::end(kNotOnTheServer);
}

}  // namespace

std::optional<QByteArray> encode_gbk(const QString& text, QString* bad) {
    if (text.isEmpty()) return QByteArray();
    // GBK holds no character outside the BMP, and glibc would accept some of
    // them silently through GB18030 mappings; refuse them first.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSurrogate()) {
            if (bad) *bad = text.mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
            return std::nullopt;
        }
        if (server_lacks(text[i])) {
            if (bad) *bad = text.mid(i, 1);
            return std::nullopt;
        }
    }
    Iconv cd("GBK", "UTF-8");
    if (!cd.ok()) return std::nullopt;
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, Qt::Uninitialized);
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0) {
        if (iconv(cd.get(), &ip, &il, &op, &ol) == size_t(-1)) {
            if (bad) {
                // The offending character is the one that starts at ip.
                qsizetype done = ip - in.data();
                QString rest = QString::fromUtf8(in.constData() + done, in.size() - done);
                *bad = rest.left(1);
            }
            return std::nullopt;
        }
    }
    out.resize(op - out.data());
    return out;
}

QString decode_gbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    Iconv cd("UTF-8", "GBK");
    QByteArray in = bytes;
    QByteArray out(in.size() * 3 + 4, Qt::Uninitialized);
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0 && cd.ok()) {
        if (iconv(cd.get(), &ip, &il, &op, &ol) == size_t(-1)) {
            if (errno == E2BIG) break;
            // A byte that is not GBK: keep going, showing it as a replacement.
            ++ip;
            --il;
            if (ol >= 3) {
                *op++ = char(0xEF);
                *op++ = char(0xBF);
                *op++ = char(0xBD);
                ol -= 3;
            }
        }
    }
    out.resize(op - out.data());
    return QString::fromUtf8(out);
}

}  // namespace db
