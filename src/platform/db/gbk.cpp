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

namespace {

// The server's text arrives cell by cell, hundreds of thousands of cells for
// a large result, so decoding must not open a conversion per cell. The
// table holds what glibc's GBK makes of every byte and every byte pair,
// asked once: decoding then reads the same characters iconv would give,
// one lookup a character.
class GbkTable {
public:
    static constexpr char16_t kNone = 0xFFFF;  // no character: not a whole GBK byte sequence

    GbkTable() {
        std::fill(std::begin(single_), std::end(single_), kNone);
        std::fill(std::begin(pairs_), std::end(pairs_), kNone);
        Iconv cd("UTF-16LE", "GBK");
        if (!cd.ok()) return;
        for (int b = 0; b < 256; ++b) {
            const char in[1] = {char(b)};
            single_[b] = one_character(cd, in, 1);
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (single_[lead] != kNone) continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                pairs_[(lead - 0x80) * 256 + trail] = one_character(cd, in, 2);
            }
        }
    }

    void append(const char* bytes, size_t size, std::vector<char16_t>& out) const {
        // A byte gives at most one character: room for all of them first,
        // then the buffer cut to what the bytes gave.
        const size_t start = out.size();
        out.resize(start + size);
        char16_t* o = out.data() + start;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes);
        const unsigned char* end = p + size;
        while (p < end) {
            const unsigned char b = *p;
            char16_t c = single_[b];
            if (c != kNone) {
                *o++ = c;
                ++p;
                continue;
            }
            if (b >= 0x80 && p + 1 < end) c = pairs_[(b - 0x80) * 256 + p[1]];
            if (c != kNone) {
                *o++ = c;
                p += 2;
            } else {
                // A byte that starts no GBK character: shown as a
                // replacement, and the next byte read afresh.
                *o++ = u'\uFFFD';
                ++p;
            }
        }
        out.resize(size_t(o - out.data()));
    }

private:
    // The one character iconv makes of exactly these bytes, or kNone.
    static char16_t one_character(const Iconv& cd, const char* bytes, size_t size) {
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(bytes);
        size_t il = size;
        char out[8];
        char* op = out;
        size_t ol = sizeof out;
        if (iconv(cd.get(), &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - out != 2) return kNone;
        return char16_t(uchar(out[0]) | uchar(out[1]) << 8);
    }

    char16_t single_[256];
    char16_t pairs_[128 * 256];
};

const GbkTable& gbk_table() {
    static const GbkTable table;
    return table;
}

}  // namespace

void append_gbk(const char* bytes, size_t size, std::vector<char16_t>& out) { gbk_table().append(bytes, size, out); }

QString decode_gbk(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    std::vector<char16_t> out;
    out.reserve(size_t(bytes.size()));
    append_gbk(bytes.constData(), size_t(bytes.size()), out);
    return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}

}  // namespace db
