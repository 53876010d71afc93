#pragma once

#include "platform/db/value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace model {

// Where each item of the participant grid shows its entries: four parallel
// lists, one position per item open to the registration's group, in item
// code order. The grid column is 0-based and holds the item's "√"; a "备注"
// column follows when has_remark is "Y", then a "同组" column when
// has_partner is "Y".
struct ItemColumnMap {
    QStringList g_grid_item_codes;
    QList<int> g_grid_item_columns;
    QStringList g_grid_item_has_remark;
    QStringList g_grid_item_has_partner;

    int size() const { return int(g_grid_item_codes.size()); }
    void clear() { *this = {}; }
    void append(const QString& code, int column, bool remark, bool partner);
    // The position of an item code, compared exactly; -1 when it has no column.
    int position_of(const QString& code) const;
    bool has_remark(int position) const { return g_grid_item_has_remark.value(position) == QStringLiteral("Y"); }
    bool has_partner(int position) const { return g_grid_item_has_partner.value(position) == QStringLiteral("Y"); }
    // The columns of the remark and the partner text of a position; -1 when
    // the item has no such column.
    int remark_column(int position) const;
    int partner_column(int position) const;
};

// The registration context: what the registration page and the review page
// both set when a category is chosen, and what the participant dialog, the
// period check, the form save, the paging and the prints read. Whichever page
// chose a category last has set it. `g_registration_context = {}` resets it.
struct RegistrationContext {
    QDateTime g_category_reg_start = db::null_date_time();    // qsrq
    QDateTime g_category_reg_end = db::null_date_time();      // jsrq
    qint64 g_category_max_items = 0;                          // zdxzxm
    QDateTime g_category_age_ref_date = db::null_date_time(); // nlqz
    QString g_reg_school_name;                                // xx of the form
    qint64 g_reg_group_code = 0;                              // zb of the form
    // 1 no form yet (saving inserts), 2 a form exists (saving updates), 0
    // before any category choice read a form.
    int g_reg_form_mode = 0;
    ItemColumnMap item_columns;
    // The one page counter and page count of both participant grids.
    int g_participant_list_page = 1;
    int g_participant_list_page_count = 0;
};

// Participants a grid page shows.
inline constexpr int kParticipantsPerPage = 20;

// Pages for a stored participant count: rounded up, 0 for none.
int participant_page_count(qint64 participants);

}  // namespace model

extern model::RegistrationContext g_registration_context;
