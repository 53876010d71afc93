/*
 * Maps item codes to the columns of the participant grid, counts its pages, and defines the one
 * shared registration context. The lists of the map stay parallel because append adds to all four
 * at once.
 */
#include "model/registration_context.h"

model::RegistrationContext g_registration_context;

namespace model {

void ItemColumnMap::append(const QString& code, int column, bool remark, bool partner) {
    g_grid_item_codes << code;
    g_grid_item_columns << column;
    g_grid_item_has_remark << (remark ? QStringLiteral("Y") : QStringLiteral("N"));
    g_grid_item_has_partner << (partner ? QStringLiteral("Y") : QStringLiteral("N"));
}

int ItemColumnMap::position_of(const QString& code) const {
    for (int k = 0; k < g_grid_item_codes.size(); ++k)
        if (g_grid_item_codes[k] == code) return k;
    return -1;
}

int ItemColumnMap::remark_column(int position) const {
    return has_remark(position) ? g_grid_item_columns.value(position) + 1 : -1;
}

int ItemColumnMap::partner_column(int position) const {
    if (!has_partner(position)) return -1;
    // The partner column comes after the remark column if there is one: an item at column 5 has it
    // at 7 with remarks, at 6 without.
    return g_grid_item_columns.value(position) + (has_remark(position) ? 2 : 1);
}

int participant_page_count(qint64 participants) {
    if (participants <= 0) return 0;
    // Integer ceiling: 41 participants give 60 / 20 = 3 pages, 40 give 59 / 20 = 2.
    return int((participants + kParticipantsPerPage - 1) / kParticipantsPerPage);
}

}  // namespace model
