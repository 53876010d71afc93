// glib's headers use the name "signals", which Qt defines as a macro: they come first.
#include <gsf/gsf.h>

#include "platform/workbook/ole.h"

#include <mutex>

namespace workbook::ole {

namespace {

// Streams larger than this are not read: no workbook the program handles
// comes near it, and a hostile directory entry cannot make us allocate more.
constexpr gsf_off_t kMaxStream = 256ll * 1024 * 1024;

// Both open_compound() and build_file() call this before their first libgsf object, and call_once
// keeps the later calls from initialising again. The handler swallows every log level of the two
// domains, so a failure shows only through the return values and error strings of the functions
// below.
void init_gsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // Damaged files are reported through the callers' results; libgsf's
        // own complaints about them would only clutter the terminal.
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// Owns one GObject reference and drops it at the end of the scope, which lets the functions below
// return early without cleanup code. It must not be copied, because each copy would drop the same
// reference. Members of a scope die in reverse order, so declare the source object before the one
// that reads from it.
template <typename T>
struct Unref {
    T* p = nullptr;
    ~Unref() {
        if (p) g_object_unref(p);
    }
};

// The size is checked before the buffer is allocated, since it comes from the file's own
// directory. An empty stream is a success and gives an empty array; only nullopt means failure.
std::optional<QByteArray> read_all(GsfInput* in, QString* error) {
    gsf_off_t size = gsf_input_size(in);
    if (size < 0 || size > kMaxStream) {
        if (error) *error = QStringLiteral("stream too large");
        return std::nullopt;
    }
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(in, static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data()))) {
        if (error) *error = QStringLiteral("stream cannot be read");
        return std::nullopt;
    }
    return data;
}

// On success the caller owns both the returned infile and *memory, and *memory may be set even
// when the result is null. The memory input points into `file` without copying it, so `file` must
// outlive both objects.
GsfInfile* open_compound(const QByteArray& file, GsfInput** memory, QString* error) {
    init_gsf();
    *memory = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE);
    if (!*memory) {
        if (error) *error = QStringLiteral("cannot read file");
        return nullptr;
    }
    GError* err = nullptr;
    GsfInfile* infile = gsf_infile_msole_new(*memory, &err);
    if (!infile) {
        if (error) *error = QStringLiteral("not a compound document: ") + QString::fromUtf8(err ? err->message : "");
        if (err) g_error_free(err);
    }
    return infile;
}

bool is_workbook_name(const char* name) { return name && g_ascii_strcasecmp(name, "Workbook") == 0; }

// Recreates the children of `from` under `to`, recursing into storages. Only at the top level is a
// Workbook stream skipped, because build_file() has already written the new one there; a nested
// one, such as that of an embedded object, is copied.
bool copy_tree(GsfInfile* from, GsfOutfile* to, bool top, QString* error) {
    int n = gsf_infile_num_children(from);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(from, i);
        if (!name || (top && is_workbook_name(name))) continue;
        Unref<GsfInput> child{gsf_infile_child_by_index(from, i)};
        if (!child.p) continue;
        // libgsf reports a negative child count for a plain stream, while an empty storage reports
        // 0 and must still be created as a directory.
        bool is_dir = GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
        Unref<GsfOutput> out{gsf_outfile_new_child(to, name, is_dir)};
        if (!out.p) {
            if (error) *error = QStringLiteral("cannot copy stream");
            return false;
        }
        if (is_dir) {
            if (!copy_tree(GSF_INFILE(child.p), GSF_OUTFILE(out.p), false, error)) return false;
        } else {
            // A failed read sets its own error text; a failed write leaves it unset, and
            // build_file() then fills in its general message.
            std::optional<QByteArray> data = read_all(child.p, error);
            if (!data || !gsf_output_write(out.p, data->size(), reinterpret_cast<const guint8*>(data->constData())))
                return false;
        }
        gsf_output_close(out.p);
    }
    return true;
}

// The last argument of the writer selects which of the two property sets is produced. Both outputs
// are closed even if a write failed, and the failure is passed on through `ok`.
bool write_empty_properties(GsfOutfile* to) {
    Unref<GsfDocMetaData> meta{gsf_doc_meta_data_new()};
    Unref<GsfOutput> summary{gsf_outfile_new_child(to, "\005SummaryInformation", FALSE)};
    Unref<GsfOutput> document{gsf_outfile_new_child(to, "\005DocumentSummaryInformation", FALSE)};
    if (!summary.p || !document.p) return false;
    bool ok = gsf_doc_meta_data_write_to_msole(meta.p, summary.p, FALSE) &&
              gsf_doc_meta_data_write_to_msole(meta.p, document.p, TRUE);
    gsf_output_close(summary.p);
    gsf_output_close(document.p);
    return ok;
}

// Excel's class id, as stored (little-endian GUID 00020820-0000-0000-C000-000000000046).
const guint8 kExcelClassId[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace

std::optional<QByteArray> read_workbook_stream(const QByteArray& file, QString* error) {
    Unref<GsfInput> memory;
    Unref<GsfInfile> infile{open_compound(file, &memory.p, error)};
    if (!infile.p) return std::nullopt;
    int n = gsf_infile_num_children(infile.p);
    for (int i = 0; i < n; ++i) {
        if (!is_workbook_name(gsf_infile_name_by_index(infile.p, i))) continue;
        Unref<GsfInput> stream{gsf_infile_child_by_index(infile.p, i)};
        if (!stream.p) break;
        return read_all(stream.p, error);
    }
    if (error) *error = QStringLiteral("no Workbook stream (not an Excel 97 workbook)");
    return std::nullopt;
}

// Writes the Workbook stream first, then either the original's other entries or fresh property
// sets, then the class id, and closes last. The general message at the end is set only if *error
// is still empty, so pass in an empty string.
std::optional<QByteArray> build_file(const QByteArray& workbook_stream, const QByteArray& original, QString* error) {
    init_gsf();
    Unref<GsfOutput> sink{gsf_output_memory_new()};
    Unref<GsfOutfile> outfile{gsf_outfile_msole_new(sink.p)};
    if (!outfile.p) {
        if (error) *error = QStringLiteral("cannot create compound document");
        return std::nullopt;
    }
    guint8 class_id[16];
    std::copy(std::begin(kExcelClassId), std::end(kExcelClassId), class_id);
    bool ok = true;
    {
        Unref<GsfOutput> wb{gsf_outfile_new_child(outfile.p, "Workbook", FALSE)};
        ok = wb.p && gsf_output_write(wb.p, workbook_stream.size(),
                                      reinterpret_cast<const guint8*>(workbook_stream.constData()));
        if (wb.p) gsf_output_close(wb.p);
    }
    if (ok && !original.isEmpty()) {
        Unref<GsfInput> memory;
        Unref<GsfInfile> infile{open_compound(original, &memory.p, error)};
        ok = infile.p && copy_tree(infile.p, outfile.p, true, error);
        // A carried-over file keeps its own class id; the Excel id copied above stays only when
        // there is no original.
        if (ok) gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile.p), class_id);
    } else if (ok) {
        ok = write_empty_properties(outfile.p);
    }
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.p), class_id);
    // Closing comes first in the expression so that it runs even after an earlier failure. The
    // sink holds a complete compound file only once this has succeeded.
    ok = gsf_output_close(GSF_OUTPUT(outfile.p)) && ok;
    if (!ok) {
        if (error && error->isEmpty()) *error = QStringLiteral("cannot write compound document");
        return std::nullopt;
    }
    GsfOutputMemory* mem = GSF_OUTPUT_MEMORY(sink.p);
    // This copies the bytes, which is needed because the sink frees its buffer when the function
    // returns.
    return QByteArray(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(mem)),
                      static_cast<qsizetype>(gsf_output_size(sink.p)));
}

}  // namespace workbook::ole
