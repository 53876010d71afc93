#include "printing/print_sheets.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/db/gbk_length.h"

namespace printing {

db::Condition own_unit_condition() { return db::Condition::equals("wq_bmxxb.dddw", g_user_designated_unit); }

db::Statement enabled_categories() { return db::Statement("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm"); }

QString group_name_or_digits(qint64 code) {
    const QString name = model::group_code::name_of(code);
    return name.isEmpty() ? QString::number(code) : name;
}

QString cut_to_gbk_bytes(const QString& text, int bytes) {
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is one character.
        const qsizetype width = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int cost = db::gbk_length(text.mid(end, width));
        if (used + cost > bytes) break;
        used += cost;
        end += width;
    }
    return text.left(end);
}

}  // namespace printing
