/*
 * Turns text and date-times into the forms a Jet 4 file stores, reads text back, and masks blocks
 * of bytes. The functions work on memory alone and keep no state between calls. encode_text and
 * decode_text form a pair: the leading bytes 0xFF 0xFE written by the first tell the second to
 * expect mode switches.
 */
#include "platform/jet/jet_format.h"

#include <utility>

namespace jet::format {

// The keystream is XORed in, so a second call with the same key restores the data. key_length is a
// divisor and must not be zero.
void rc4(const uint8_t* key, int key_length, uint8_t* data, int length) {
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key_length]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

namespace {

QByteArray plain_ucs2(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

bool is_narrow(char16_t u) {
    return u < 0x100;
}

}  // namespace

QByteArray encode_text(const QString& text, bool allow_compressed) {
    if (!allow_compressed || text.isEmpty()) return plain_ucs2(text);
    // A character whose low byte is zero would read as a mode switch.
    for (QChar c : text)
        if ((c.unicode() & 0xFF) == 0) return plain_ucs2(text);

    const int n = int(text.size());
    QByteArray out;
    out.reserve(n + 2);
    out.append(char(0xFF));
    out.append(char(0xFE));
    bool narrow_mode = true;
    for (int i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (narrow_mode && !is_narrow(u)) {
            out.append('\0');
            narrow_mode = false;
        } else if (!narrow_mode && is_narrow(u)) {
            // Switching back pays off for a run of three or more one-byte
            // characters, or two that end the text.
            int run = 0;
            while (i + run < n && is_narrow(text[i + run].unicode())) ++run;
            // Each switch costs one byte: three characters take 3 + 2 = 5 bytes instead of 6,
            // while two in mid-text only break even at 4. At the end no switch back is needed, so
            // two take 3.
            if (run >= 3 || (i + run == n && run >= 2)) {
                out.append('\0');
                narrow_mode = true;
            }
        }
        if (narrow_mode) {
            out.append(char(u));
        } else {
            out.append(char(u & 0xFF));
            out.append(char(u >> 8));
        }
    }
    // The compressed form must be strictly shorter: "AB" takes 4 bytes either way and stays plain,
    // "ABC" takes 5 instead of 6.
    if (out.size() < 2 * n) return out;
    return plain_ucs2(text);
}

QString decode_text(const uint8_t* data, int length) {
    QString out;
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        bool narrow_mode = true;
        for (int i = 2; i < length;) {
            // A zero here is a switch in either mode, since encode_text never compresses text
            // holding a character whose low byte is zero.
            if (data[i] == 0) {
                narrow_mode = !narrow_mode;
                ++i;
            } else if (narrow_mode) {
                out.append(QChar(char16_t(data[i])));
                ++i;
            } else {
                if (i + 1 >= length) break;
                out.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
                i += 2;
            }
        }
        return out;
    }
    out.reserve(length / 2);
    for (int i = 0; i + 1 < length; i += 2) out.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return out;
}

double to_day_count(const QDateTime& moment) {
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    // Six in the morning gives 1.25 on 1899-12-31 and -1.25 on 1899-12-29, where adding would give
    // -0.75.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

}  // namespace jet::format
