#pragma once

#include "platform/db/value.h"

#include <QPlainTextEdit>

namespace ui {

// A multi-line box for a text column kept with CR LF line breaks. The text
// document turns every line break into its own, so the box remembers the
// value it was loaded with: untouched, it gives that value back byte for
// byte (NULL included); changed, its lines joined by CR LF. A box counts as
// untouched while it shows what it was loaded with.
//   StoredTextEdit notice(form);
//   notice.set_stored(row.text("jsgg"), row.is_null("jsgg"));
//   db::Statement("update ... set jsgg=?", {notice.stored_value()});
class StoredTextEdit : public QPlainTextEdit {
public:
    explicit StoredTextEdit(QWidget* parent = nullptr);

    // Loads a value; a NULL is shown empty and given back as NULL while untouched.
    void set_stored(const QString& text, bool is_null = false);
    // Empties the box; untouched, it gives back the empty text.
    void clear_stored() { set_stored(QString()); }

    // The text as it is to be stored.
    QString stored_text() const;
    // The value to bind: stored_text(), or NULL for a NULL left untouched.
    db::Value stored_value() const;

private:
    QString loaded_;
    QString shown_;  // the loaded value as the box shows it
    bool loaded_null_ = false;
};

}  // namespace ui
