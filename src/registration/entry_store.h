#pragma once

#include <QString>

#include <optional>

// The statements that change a school's entries in a category outside the
// participant dialog, shared by the registration page and the review page.
namespace registration {

struct EntryCounts {
    qint64 csrs = 0;   // participants: distinct participant numbers
    qint64 user6 = 0;  // entries: participant and item pairs
};

// "12人（共30项）".
QString entry_count_text(qint64 participants, qint64 entries);
inline QString entry_count_text(const EntryCounts& c) { return entry_count_text(c.csrs, c.user6); }

// The refusal of one more participant of a school in a category that holds
// the most participants a category allows.
QString participant_cap_refusal(qint64 maximum);

// Recomputes csrs and user6 of the school's form from its entries and reads
// them back; nullopt when a statement fails or the form is gone. Run inside
// the caller's transaction where there is one.
std::optional<EntryCounts> recount_entries(const QString& school, const QString& category);

enum class DeleteOutcome {
    Deleted,     // the entries are gone and the counts recomputed (counts set)
    HasScores,   // a score row exists: nothing deleted
    Failed,      // a statement failed or matched nothing expected: nothing changed
};

struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Failed;
    std::optional<EntryCounts> counts;
};

// Deletes a participant's entries in every item of the category, or all of
// the school's entries in it, in one statement that deletes only while no
// score row exists for them, and recounts the form in the same transaction.
DeleteResult delete_participant_entries(const QString& school, const QString& category, const QString& number);
DeleteResult delete_all_entries(const QString& school, const QString& category);

}  // namespace registration
