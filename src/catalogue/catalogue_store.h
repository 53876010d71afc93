#pragma once

#include "platform/db/session.h"

#include <QDateTime>
#include <QString>

#include <vector>

// Writing categories with their venues and items. Each save is all or
// nothing: a category and its venue rows change in one transaction, and a
// row that another client deleted meanwhile is reported, never taken for a
// success.
namespace catalogue {

// One row of a category's venue list: the unit's name and its compulsory
// flag ("Y"/"N").
struct VenueChoice {
    QString unit;
    QString compulsory;
    bool operator==(const VenueChoice&) const = default;
};

// The category columns the category form writes. A null date is written as
// NULL; the others as dates.
struct CategoryFields {
    QString code;     // upper-cased by the caller
    QString name;
    QString enabled;  // "Y"/"N"
    QDateTime start, end, age_reference;
    qint64 max_counted_items = 0;
};

enum class SaveOutcome {
    saved,
    duplicate_code,   // another category holds the code
    not_found,        // the category row is gone
    code_in_use,      // a code change while items, forms, entries or scores name the old code
    failed,           // a statement failed; nothing stored
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::failed;
    QString error;  // the failed statement's error, for the message
};

// Inserts the category and its venue rows in list order.
SaveResult add_category(db::Session& session, const CategoryFields& fields, const std::vector<VenueChoice>& venues,
                        const QDateTime& server_now);

// Updates the category whose code is old_code and makes its venue rows those
// of the list: listed units are inserted or get their compulsory flag (their
// other settings kept), the others lose their rows. A changed code moves the
// category and its venue rows, refused while other rows name the old code.
SaveResult modify_category(db::Session& session, const QString& old_code, const CategoryFields& fields,
                           const std::vector<VenueChoice>& venues);

// Deletes the category and its venue rows unless it has items
// (SaveOutcome::code_in_use).
SaveResult delete_category(db::Session& session, const QString& code);

}  // namespace catalogue
