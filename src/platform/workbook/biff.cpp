/*
 * Turns a BIFF8 workbook stream into records, shared strings and cells, and writes such a stream
 * back. parse_stream() reads the globals up to EOF, takes the shared strings out of them, then
 * follows each BOUNDSHEET offset to that sheet's substream; read_cells() turns one substream and
 * those strings into placed cells. serialize() goes the other way: it rebuilds the string table
 * where it stood and fills in the sheet offsets once the sheets' places are known. Data that does
 * not hold together throws Broken.
 */
#include "platform/workbook/biff.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace workbook::biff {

uint16_t get_u16(const QByteArray& b, int at) {
    if (at < 0 || at + 2 > b.size()) throw Broken("record too short");
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

uint32_t get_u32(const QByteArray& b, int at) {
    if (at < 0 || at + 4 > b.size()) throw Broken("record too short");
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

namespace {

double get_f64(const QByteArray& b, int at) {
    if (at < 0 || at + 8 > b.size()) throw Broken("record too short");
    uint64_t bits = qFromLittleEndian<uint64_t>(b.constData() + at);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint8_t get_u8(const QByteArray& b, int at) {
    if (at < 0 || at >= b.size()) throw Broken("record too short");
    return static_cast<uint8_t>(b[at]);
}

// Reads data that runs on over CONTINUE records. Byte data simply continues
// in the next record; a run of characters that crosses into the next record
// starts there with a fresh flags byte saying how its characters are stored.
class ContinuedReader {
public:
    // The parts are borrowed, so the records must outlive the reader and stay where they are.
    // left_ counts the unread bytes of all parts together, which lets a length from the file be
    // refused before memory is reserved for it.
    explicit ContinuedReader(std::vector<const QByteArray*> parts) : parts_(std::move(parts)) {
        for (const QByteArray* p : parts_) left_ += p->size();
    }

    bool exhausted() const { return left_ == 0; }

    uint8_t byte() {
        skip_spent();
        if (part_ >= parts_.size()) throw Broken("string data ends early");
        --left_;
        return static_cast<uint8_t>((*parts_[part_])[pos_++]);
    }
    uint16_t u16() {
        // The low byte is read in a statement of its own, because the order of two byte() calls
        // within one expression is not fixed.
        uint16_t lo = byte();
        return static_cast<uint16_t>(lo | (byte() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }

    QByteArray raw(uint64_t n) {
        if (n > left_) throw Broken("string data ends early");
        QByteArray out;
        out.reserve(static_cast<qsizetype>(n));
        while (n > 0) {
            skip_spent();
            const QByteArray& p = *parts_[part_];
            qsizetype take = std::min<qsizetype>(p.size() - pos_, static_cast<qsizetype>(n));
            out.append(p.constData() + pos_, take);
            pos_ += take;
            left_ -= take;
            n -= take;
        }
        return out;
    }

    // Does not use skip_spent(): stepping into the next record here must also consume its flags
    // byte, which may change the width midway. Five narrow characters with three bytes left take
    // those three; if the next record starts with 01, the other two are read as four bytes.
    QString chars(int count, bool wide) {
        QString out;
        if (static_cast<uint64_t>(count) > left_) throw Broken("string data ends early");
        out.reserve(count);
        while (count > 0) {
            if (part_ >= parts_.size()) throw Broken("string data ends early");
            if (pos_ >= parts_[part_]->size()) {
                ++part_;
                pos_ = 0;
                if (part_ >= parts_.size() || parts_[part_]->isEmpty()) throw Broken("string data ends early");
                wide = (*parts_[part_])[pos_++] & 1;
                --left_;
                continue;
            }
            const QByteArray& p = *parts_[part_];
            qsizetype width = wide ? 2 : 1;
            qsizetype avail = (p.size() - pos_) / width;
            // A wide run with one byte left in the record: a character's two bytes are not joined
            // over the boundary.
            if (avail == 0) throw Broken("character split over records");
            qsizetype take = std::min<qsizetype>(avail, count);
            const char* at = p.constData() + pos_;
            for (qsizetype i = 0; i < take; ++i) {
                char16_t c = wide ? qFromLittleEndian<uint16_t>(at + 2 * i) : static_cast<uint8_t>(at[i]);
                out.append(QChar(c));
            }
            pos_ += take * width;
            left_ -= take * width;
            count -= static_cast<int>(take);
        }
        return out;
    }

private:
    void skip_spent() {
        while (part_ < parts_.size() && pos_ >= parts_[part_]->size()) {
            ++part_;
            pos_ = 0;
        }
    }

    std::vector<const QByteArray*> parts_;
    size_t part_ = 0;
    qsizetype pos_ = 0;
    uint64_t left_ = 0;
};

// A record and the CONTINUE records right after it.
std::vector<const QByteArray*> with_continues(const std::vector<Record>& records, size_t i) {
    std::vector<const QByteArray*> parts{&records[i].data};
    for (size_t j = i + 1; j < records.size() && records[j].type == kContinue; ++j) parts.push_back(&records[j].data);
    return parts;
}

// 16-bit length, flags, characters, in one record or running on.
QString unicode_string(ContinuedReader& in) {
    int count = in.u16();
    bool wide = in.byte() & 1;
    return in.chars(count, wide);
}

// 8-bit length, flags, characters (sheet names).
QString short_unicode(const QByteArray& b, int at) {
    int count = get_u8(b, at);
    bool wide = get_u8(b, at + 1) & 1;
    int need = count * (wide ? 2 : 1);
    if (at + 2 + need > b.size()) throw Broken("name too long");
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QChar(wide ? get_u16(b, at + 2 + 2 * i) : static_cast<char16_t>(get_u8(b, at + 2 + i))));
    return out;
}

std::vector<SharedString> parse_shared_strings(const std::vector<const QByteArray*>& parts, uint32_t* references) {
    ContinuedReader in(parts);
    *references = in.u32();
    uint32_t unique = in.u32();
    std::vector<SharedString> out;
    // The count comes from the file; strings are only kept as far as data goes.
    while (out.size() < unique && !in.exhausted()) {
        SharedString s;
        int count = in.u16();
        uint8_t flags = in.byte();
        // The run count and the phonetic size stand before the characters, their data after them,
        // so the reads must keep this order. Flags 0x0D mean wide characters with both extras; 3
        // runs then take 12 bytes.
        int runs = (flags & 0x08) ? in.u16() : 0;
        uint32_t phonetic = (flags & 0x04) ? in.u32() : 0;
        s.text = in.chars(count, flags & 0x01);
        s.runs = in.raw(4ull * runs);
        s.phonetic = in.raw(phonetic);
        out.push_back(std::move(s));
    }
    return out;
}

struct Cursor {
    const QByteArray& bytes;
    qsizetype pos;

    // Four header bytes, type and length, precede the data: a record at 0 with length 16 leaves
    // pos at 20.
    Record next() {
        if (pos + 4 > bytes.size()) throw Broken("stream ends inside a record header");
        Record r;
        r.type = qFromLittleEndian<uint16_t>(bytes.constData() + pos);
        uint16_t len = qFromLittleEndian<uint16_t>(bytes.constData() + pos + 2);
        if (pos + 4 + len > bytes.size()) throw Broken("record runs past the stream");
        r.data = bytes.mid(pos + 4, len);
        pos += 4 + len;
        return r;
    }
};

// BOF to its matching EOF, nested substreams included.
std::vector<Record> read_substream(const QByteArray& bytes, qsizetype at, qsizetype* consumed) {
    Cursor c{bytes, at};
    std::vector<Record> out;
    // Nested BOF and EOF pairs count 1, 2, 1, 0, and the loop ends at 0. The first record has to
    // be a BOF, so depth is at least 1 before an EOF lowers it.
    int depth = 0;
    do {
        Record r = c.next();
        if (out.empty() && r.type != kBof) throw Broken("sheet does not start with BOF");
        if (r.type == kBof) ++depth;
        if (r.type == kEof) --depth;
        out.push_back(std::move(r));
    } while (depth > 0);
    *consumed = c.pos - at;
    return out;
}

// Bit 1 chooses a 30-bit signed integer over the top bits of a double, and bit 0 divides by 100.
// 0x134B is 4939: shifted right by two it gives 1234, then 12.34. 0x3FF00000 has both bits clear
// and gives 1.0.
double decode_rk(uint32_t rk) {
    double v;
    if (rk & 0x02) {
        // Made signed before the shift, so negative numbers stay negative: 0xFFFFFFFE gives -1.
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

uint16_t checked_column(unsigned c) {
    if (c >= static_cast<unsigned>(kMaxColumns)) throw Broken("column outside the sheet");
    return static_cast<uint16_t>(c);
}

}  // namespace

// An encrypted workbook or a first record that is not a BIFF8 workbook BOF throws NotBiff8; a
// stream too short for that record, or damaged later on, throws Broken.
Stream parse_stream(const QByteArray& bytes) {
    Stream s;
    Cursor c{bytes, 0};
    Record bof = c.next();
    if (bof.type != kBof || bof.data.size() < 4) throw NotBiff8("no workbook BOF");
    if (get_u16(bof.data, 0) != 0x0600 || get_u16(bof.data, 2) != 0x0005) throw NotBiff8("not a BIFF8 workbook");
    std::vector<Record> all{std::move(bof)};
    for (;;) {
        Record r = c.next();
        uint16_t type = r.type;
        if (type == kBof) throw Broken("BOF inside the workbook globals");
        all.push_back(std::move(r));
        if (type == kEof) break;
    }
    struct Sheet {
        // Index into s.globals, not into all: the string table and its CONTINUE records are left
        // out there, so the two drift apart.
        int record;
        uint32_t offset;
        QString name;
    };
    std::vector<Sheet> sheets;
    for (size_t i = 0; i < all.size(); ++i) {
        Record& r = all[i];
        switch (r.type) {
        case kFilePass:
            throw NotBiff8("the workbook is encrypted");
        case kSst: {
            auto parts = with_continues(all, i);
            s.strings = parse_shared_strings(parts, &s.sst_references);
            // The SST record itself is not kept. This is the index of the next global record that
            // is, before which serialize() writes the table anew.
            s.sst_position = static_cast<int>(s.globals.size());
            // Skips the CONTINUE records: an SST at 5 with two of them has three parts, so i
            // becomes 7 and the loop goes on at 8.
            i += parts.size() - 1;
            continue;
        }
        case kExtSst:
            continue;  // rebuilt from the strings on writing
        case kXf:
            ++s.xf_count;
            break;
        case kBoundSheet:
            sheets.push_back({static_cast<int>(s.globals.size()), get_u32(r.data, 0), short_unicode(r.data, 6)});
            break;
        default:
            break;
        }
        s.globals.push_back(std::move(r));
    }
    // Sheets of a sound file do not overlap; a file whose sheets claim more
    // than the stream holds is refused rather than read over and over.
    qsizetype total = c.pos;
    for (const Sheet& sh : sheets) {
        qsizetype used = 0;
        Substream sub;
        sub.name = sh.name;
        sub.boundsheet = sh.record;
        sub.records = read_substream(bytes, sh.offset, &used);
        total += used;
        // With globals of 1000 bytes in a 5000-byte stream, two sheets naming the same 3000 bytes
        // reach 4000, then 7000, and are refused.
        if (total > bytes.size()) throw Broken("sheets overlap");
        s.sheets.push_back(std::move(sub));
    }
    return s;
}

// Cells come out in record order, and a place given twice in the file appears twice. Only records
// at depth 1 count, those of the sheet itself.
std::vector<PlacedCell> read_cells(const Substream& sheet, const std::vector<SharedString>& strings) {
    std::vector<PlacedCell> out;
    const std::vector<Record>& recs = sheet.records;
    int depth = 0;
    auto place = [&](const QByteArray& d, Cell cell) {
        out.push_back({get_u16(d, 0), checked_column(get_u16(d, 2)), std::move(cell)});
    };
    // MULRK and MULBLANK: row, first column, an entry of `width` bytes per
    // cell, last column; the columns must match the entries.
    auto place_run = [&](const QByteArray& d, int width, auto cell_at) {
        uint16_t row = get_u16(d, 0);
        unsigned first = get_u16(d, 2);
        // Three MULRK cells take 6 + 3 * 6 = 24 bytes, so n is 3, the entries start at 4, 10 and
        // 16, and the last column is at 22; with a first column of 2 it must be 4.
        if (d.size() < 6 || (d.size() - 6) % width != 0) throw Broken("bad cell run length");
        int n = static_cast<int>((d.size() - 6) / width);
        unsigned last = get_u16(d, d.size() - 2);
        if (n == 0 || last < first || last - first + 1 != static_cast<unsigned>(n)) throw Broken("bad cell run range");
        for (int k = 0; k < n; ++k) out.push_back({row, checked_column(first + k), cell_at(4 + width * k)});
    };
    for (size_t i = 0; i < recs.size(); ++i) {
        const Record& r = recs[i];
        const QByteArray& d = r.data;
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1) continue;  // embedded charts and the like
        switch (r.type) {
        case kNumber:
            place(d, Cell::of_number(get_f64(d, 6)));
            break;
        case kRk:
            place(d, Cell::of_number(decode_rk(get_u32(d, 6))));
            break;
        case kMulRk:
            place_run(d, 6, [&](int at) { return Cell::of_number(decode_rk(get_u32(d, at + 2))); });
            break;
        case kLabelSst: {
            uint32_t index = get_u32(d, 6);
            if (index >= strings.size()) throw Broken("shared string index out of range");
            place(d, Cell::of_text(strings[index].text));
            break;
        }
        case kLabel:
        case kRString: {
            QByteArray rest = d.mid(6);
            ContinuedReader in({&rest});
            place(d, Cell::of_text(unicode_string(in)));
            break;
        }
        case kBlank:
            place(d, Cell{});
            break;
        case kMulBlank:
            place_run(d, 2, [](int) { return Cell{}; });
            break;
        case kBoolErr:
            // Byte 7 marks an error code, which becomes an empty cell; otherwise byte 6 is a
            // boolean, kept as 1 or 0.
            place(d, get_u8(d, 7) ? Cell{} : Cell::of_number(get_u8(d, 6) ? 1 : 0));
            break;
        case kFormula: {
            // The eight result bytes hold a double unless their top two are FFFF; then the first
            // one tells the kind of result.
            if (get_u16(d, 12) != 0xFFFF) {
                place(d, Cell::of_number(get_f64(d, 6)));
                break;
            }
            switch (get_u8(d, 6)) {
            case 0: {  // a text, in the STRING record after the formula
                size_t j = i + 1;
                // These may stand between the formula and its STRING record. i is not moved on,
                // since the outer loop ignores the records passed here; without a STRING the cell
                // gets empty text.
                while (j < recs.size() &&
                       (recs[j].type == kSharedFormula || recs[j].type == kArray || recs[j].type == kTable))
                    ++j;
                QString text;
                if (j < recs.size() && recs[j].type == kString) {
                    ContinuedReader in(with_continues(recs, j));
                    text = unicode_string(in);
                }
                place(d, Cell::of_text(text));
                break;
            }
            case 1:
                place(d, Cell::of_number(get_u8(d, 8) ? 1 : 0));
                break;
            case 3:
                place(d, Cell::of_text(QString()));
                break;
            default:
                place(d, Cell{});
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// ---- writing ----

Writer& Writer::u8(unsigned v) {
    data.append(static_cast<char>(v & 0xFF));
    return *this;
}
Writer& Writer::u16(unsigned v) { return u8(v).u8(v >> 8); }
Writer& Writer::u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
Writer& Writer::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(static_cast<uint32_t>(bits));
    return u32(static_cast<uint32_t>(bits >> 32));
}
Writer& Writer::bytes(const QByteArray& b) {
    data.append(b);
    return *this;
}
Writer& Writer::zeros(int n) {
    data.append(n, '\0');
    return *this;
}
Writer& Writer::short_unicode(const QString& s) {
    // The length has one byte, so s may hold at most 255 characters; they are always written wide.
    u8(s.size()).u8(1);
    for (QChar c : s) u16(c.unicode());
    return *this;
}

Record record(uint16_t type, const QByteArray& data) { return {type, data}; }

Record row_record(int row, int first_column, int last_column, int height_twips) {
    Writer w;
    // The end column is exclusive: cells in columns 0 to 4 are written as 0 and 5.
    w.u16(row).u16(first_column).u16(last_column + 1).u16(height_twips).u16(0).u16(0).u32(0x0100);
    return {kRow, w.data};
}

Record number_record(int row, int column, int xf, double value) {
    Writer w;
    w.u16(row).u16(column).u16(xf).f64(value);
    return {kNumber, w.data};
}

Record label_sst_record(int row, int column, int xf, uint32_t string_index) {
    Writer w;
    w.u16(row).u16(column).u16(xf).u32(string_index);
    return {kLabelSst, w.data};
}

namespace {

void put_record(QByteArray& out, uint16_t type, const QByteArray& data) {
    Writer w;
    // The length field has 16 bits and nothing is split here, so data must not exceed 65535 bytes.
    w.u16(type).u16(data.size());
    out.append(w.data);
    out.append(data);
}

// SST (split into CONTINUE records) and EXTSST, written at the end of out.
void put_shared_strings(QByteArray& out, const Stream& s) {
    const std::vector<SharedString>& strings = s.strings;
    // Strings per EXTSST entry, at least 8 and rounded up so that there are never more than 1024
    // entries: 10000 strings give 11023 / 1024 = 10 per entry and 1000 entries.
    const uint32_t bucket = std::max<uint32_t>(8, static_cast<uint32_t>((strings.size() + 1023) / 1024));
    Writer ext;
    ext.u16(bucket);

    QByteArray current;
    bool first = true;
    auto flush = [&] {
        put_record(out, first ? kSst : kContinue, current);
        first = false;
        current.clear();
    };
    {
        Writer head;
        head.u32(std::max<uint32_t>(s.sst_references, static_cast<uint32_t>(strings.size())))
            .u32(static_cast<uint32_t>(strings.size()));
        current = head.data;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        const SharedString& str = strings[i];
        const int runs = static_cast<int>(str.runs.size() / 4);
        Writer head;
        head.u16(str.text.size()).u8(0x01 | (runs ? 0x08 : 0) | (str.phonetic.isEmpty() ? 0 : 0x04));
        if (runs) head.u16(runs);
        if (!str.phonetic.isEmpty()) head.u32(str.phonetic.size());
        // A string's header and its first character stay in one record.
        if (current.size() + head.data.size() + (str.text.isEmpty() ? 0 : 2) > kMaxRecordData) flush();
        if (i % bucket == 0) {
            // The pending record's own 4-byte header counts in both numbers: with 1000 bytes in
            // out and 8 in current, the string lies at 1012 in the stream and at 12 in its record.
            ext.u32(static_cast<uint32_t>(out.size() + 4 + current.size())).u16(4 + current.size()).u16(0);
        }
        current.append(head.data);
        const char16_t* text = reinterpret_cast<const char16_t*>(str.text.utf16());
        qsizetype left = str.text.size();
        while (left > 0) {
            // Whole characters only: a single spare byte gives 0 and starts a new record, whose
            // first byte is the flags byte ContinuedReader::chars() expects there.
            qsizetype room = (kMaxRecordData - current.size()) / 2;
            if (room == 0) {
                flush();
                current.append('\x01');
                continue;
            }
            qsizetype take = std::min(room, left);
            for (qsizetype k = 0; k < take; ++k) {
                char16_t c = qToLittleEndian<char16_t>(text[k]);
                current.append(reinterpret_cast<const char*>(&c), 2);
            }
            text += take;
            left -= take;
        }
        for (int k = 0; k < runs; ++k) {
            // A run's four bytes stay in one record, and no flags byte follows the flush, as raw()
            // simply reads on.
            if (current.size() + 4 > kMaxRecordData) flush();
            current.append(str.runs.mid(4 * k, 4));
        }
        for (qsizetype at = 0; at < str.phonetic.size();) {
            if (current.size() == kMaxRecordData) flush();
            qsizetype take = std::min<qsizetype>(kMaxRecordData - current.size(), str.phonetic.size() - at);
            current.append(str.phonetic.mid(at, take));
            at += take;
        }
    }
    flush();
    put_record(out, kExtSst, ext.data);
}

}  // namespace

QByteArray serialize(const Stream& s) {
    QByteArray out;
    // Where each BOUNDSHEET record's offset field lies in out. The sheets' places are known only
    // after all globals are written, so the second loop overwrites the old offsets.
    std::vector<qsizetype> boundsheet_at(s.globals.size(), -1);
    int sst_at = s.sst_position;
    // Strings in a workbook that was read without a table get one just before the last global
    // record.
    if (sst_at < 0 && !s.strings.empty()) sst_at = static_cast<int>(s.globals.size()) - 1;  // before EOF
    for (size_t i = 0; i < s.globals.size(); ++i) {
        if (static_cast<int>(i) == sst_at) put_shared_strings(out, s);
        if (s.globals[i].type == kBoundSheet) boundsheet_at[i] = out.size() + 4;
        put_record(out, s.globals[i].type, s.globals[i].data);
    }
    for (const Substream& sheet : s.sheets) {
        // sheet.boundsheet must be the index of a BOUNDSHEET record in s.globals; at() throws for
        // an index outside the vector.
        qsizetype at = boundsheet_at.at(sheet.boundsheet);
        qToLittleEndian<uint32_t>(static_cast<uint32_t>(out.size()), out.data() + at);
        for (const Record& r : sheet.records) put_record(out, r.type, r.data);
    }
    // The zeros come after the last sheet's EOF, so parse_stream() does not read them as records.
    if (out.size() < 4096) out.append(4096 - out.size(), '\0');
    return out;
}

}  // namespace workbook::biff
