#pragma once

// The order-booklet text: notice blocks and athlete lists appended to a text
// box for the user to copy into a word processor. Lines end with CR LF.

#include "platform/db/session.h"
#include "platform/db/statement.h"

#include <QString>

#include <functional>

namespace printing {

inline const QString kBookletLineEnd = QStringLiteral("\r\n");

// One notice: title, content (its own line breaks kept), signature, an empty line.
QString booklet_notice_block(const QString& title, const QString& content, const QString& signature);

// One athlete: plate, two blanks, the name padded by its GBK length, the sex
// in brackets, the age, three blanks. A two-character name is written as its
// halves with two blanks between them.
QString booklet_athlete_entry(const QString& plate, const QString& name, const QString& sex, const QString& age);

// What an athlete list is made from, taken on the GUI thread at the click.
struct BookletRequest {
    db::Condition category;  // on wq_bmxxb.mxlb
    db::Condition school;    // on wq_bmxxb.yhm; empty for every school
    QString unit;            // the user's designated unit
};

// Writes one athlete list through `append`, piece by piece in text order:
// the heading, each school's block, the closing line end. Two statements
// for any number of schools: the registrations, then all their athletes.
void append_booklet_athlete_list(db::Session& session, const BookletRequest& request,
                                 const std::function<void(const QString&)>& append);

}  // namespace printing
