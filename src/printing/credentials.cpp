/*
 * Builds framed name cards from two sources: a list filled by a database query for the chosen
 * category, and a box of typed names. The generate button refills the list and records the
 * category name it was made for. The print button turns the list's present rows and the typed
 * names into cards, lays them out two to a band in the print table and opens the preview. Names in
 * both sources are separated by "、", the same mark that divides code from name in the combo.
 */
#include "printing/credentials.h"

#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "printing/print_setup.h"
#include "printing/print_sheets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace controls;

namespace printing {

namespace {

enum Alignment { kTop = 2, kLeft = 4, kCentred = 5 };
// Lines of a card's cells: the top cell open below, the middle ones at the
// sides, the bottom one closed below, so that the card is one framed box.
enum CardBorder { kTopCell = 7, kMiddleCell = 5, kBottomCell = 13 };
constexpr int kBandRows = 6;
const QString kSeparator = QStringLiteral("、");

}  // namespace

// The early return matters because splitting an empty text while keeping empty parts would give
// one empty name, and so a blank card. Empty pieces inside a text do count: "甲、、乙" gives three
// names.
QStringList split_names(const QString& text) {
    if (text.isEmpty()) return {};
    return text.split(kSeparator, Qt::KeepEmptyParts);
}

// Cuts at the first separator, while the name is taken after the last one: "A、B、C" has the code
// "A" and the name "C". Without a separator the code is empty and the query then looks for an
// empty category.
QString combo_category_code(const QString& text) {
    const qsizetype at = text.indexOf(kSeparator);
    return at < 0 ? QString() : text.left(at);
}

QString combo_category_name(const QString& text) {
    const qsizetype at = text.lastIndexOf(kSeparator);
    return at < 0 ? text : text.mid(at + kSeparator.size());
}

void lay_out_credential_cards(print::PrintTable& t, const CredentialSheet& sheet) {
    prepare_print(t, {175, 180, 100, 180}, 2 * kBandRows);

    const int n = int(sheet.cards.size());
    // Rounds up to whole bands, so an odd last card still gets all its rows: 5 cards make 3 bands,
    // 18 rows.
    t.set_row_count((n + 1) / 2 * kBandRows);
    t.set_column_count(2);
    t.set_column_width(1, 2, 830);

    struct CardRow {
        int height;
        int alignment;
        const char* font;  // nullptr: the table's
        int size;
        bool bold;
        int border;
    };
    // One entry per row of a band, in the same order as the texts array below; both are indexed by
    // i, so a row added or moved in one must be changed in the other and in kBandRows.
    static const CardRow kRows[kBandRows] = {
        {200, kCentred, "黑体", 40, false, kTopCell}, {600, kCentred, "黑体", 120, true, kMiddleCell},
        {100, kLeft, nullptr, 35, true, kMiddleCell}, {100, kLeft, nullptr, 35, true, kMiddleCell},
        {100, kLeft, nullptr, 35, true, kMiddleCell}, {150, kTop, nullptr, 30, true, kBottomCell},
    };
    // k is the index of the band's left card. Table rows count from 1, so k = 4 starts the third
    // band at row 4 / 2 * 6 + 1 = 13.
    for (int k = 0; k < n; k += 2) {
        const int top = k / 2 * kBandRows + 1;
        for (int i = 0; i < kBandRows; ++i) t.set_row_height(top + i, 1, kRows[i].height);
        // The second test ends an odd last band after its left card: with n = 5 and k = 4, column
        // 2 would need card 5, so the right half gets no text or frame.
        for (int column = 1; column <= 2 && k + column - 1 < n; ++column) {
            const CredentialCard& card = sheet.cards[size_t(k + column - 1)];
            const QString texts[kBandRows] = {sheet.category_name,
                                              card.role_text,
                                              QStringLiteral("     姓    名：") + card.name,
                                              QStringLiteral("     ") + card.school_line,
                                              QStringLiteral("     定点单位：") + sheet.designated_unit,
                                              sheet.date};
            for (int i = 0; i < kBandRows; ++i) {
                const int row = top + i;
                t.set_cell_text(row, column, texts[i]);
                t.set_alignment(row, column, 1, 1, kRows[i].alignment);
                if (kRows[i].font) t.set_font_name(row, column, 1, 1, QString::fromUtf8(kRows[i].font));
                t.set_font_size(row, column, 1, 1, kRows[i].size);
                if (kRows[i].bold) t.set_bold(row, column, 1, 1, 1);
                t.set_borders(row, column, 1, 1, kRows[i].border);
            }
        }
    }
}

Credentials::Credentials(QWidget* page, QComboBox* category_combo, QTreeWidget* leader_coach_list,
                         QLineEdit* referee_box)
    : QObject(page), page_(page), combo_(category_combo), list_(leader_coach_list), referee_box_(referee_box) {
    generate_button = button(page, "生成领队_按钮6", 390, 8, 130, 24, QStringLiteral("生成领队教练信息"));
    label(page, QString(), 8, 478, 600, 16, QStringLiteral("* 裁判姓名之间请用顿号（、）隔开。"));
    print_button = button(page, "打印证件_按钮17", 700, 450, 130, 24, QStringLiteral("合并生成打印证件"));
    connect(generate_button, &QPushButton::clicked, this, &Credentials::on_generate_leader_coach_list_button_clicked);
    connect(print_button, &QPushButton::clicked, this, &Credentials::on_print_credentials_button_clicked);
}

// The category name is stored together with the refill, so the rows and the heading they print
// under change as a pair. The query is limited to the user's own unit and the combo's category
// code.
void Credentials::on_generate_leader_coach_list_button_clicked() {
    list_->clear();
    listed_category_name_ = combo_category_name(combo_->currentText());
    const db::Rows rows = g_db.query(
        db::Statement("select xx,csrs,ldxm,lddh,jlxm,jldh from wq_bmxxb where ")
            .add(db::Condition::all_of({own_unit_condition(),
                                        db::Condition::equals("mxlb", combo_category_code(combo_->currentText()))})));
    QList<QTreeWidgetItem*> items;
    for (const db::Row& r : rows)
        items << new QTreeWidgetItem(QStringList{QString::number(r.index() + 1), r.text("xx"),
                                                 QString::number(r.integer("csrs")), r.text("ldxm"), r.text("lddh"),
                                                 r.text("jlxm"), r.text("jldh")});
    list_->addTopLevelItems(items);
}

// Reads the names back from the list's cells rather than from the database, so the cards match
// what the list shows. A school with two leaders and one coach gives three cards; one with both
// cells empty gives none.
std::vector<CredentialCard> Credentials::credential_cards() const {
    std::vector<CredentialCard> cards;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list_->topLevelItem(i);
        const QString school = QStringLiteral("学    校：") + row->text(kSchool);
        for (const QString& name : split_names(row->text(kLeaders)))
            cards.push_back({name, QStringLiteral("\r\n领\r\n\r\n队"), school});
        for (const QString& name : split_names(row->text(kCoaches)))
            cards.push_back({name, QStringLiteral("\r\n教\r\n\r\n练"), school});
    }
    for (const QString& name : split_names(referee_box_->text()))
        cards.push_back({name, QStringLiteral("\r\n裁\r\n\r\n判"), QString()});
    return cards;
}

// With an empty list the cards come from the referee box alone, and the category is then the
// combo's current one.
void Credentials::on_print_credentials_button_clicked() {
    // Listed schools are printed under the category they were listed for,
    // whatever the combo shows since.
    const QString category =
        list_->topLevelItemCount() > 0 ? listed_category_name_ : combo_category_name(combo_->currentText());
    const CredentialSheet sheet{category, g_user_designated_unit, model::format_date_cn(g_server_now),
                                credential_cards()};
    lay_out_credential_cards(print_source, sheet);
    print_source.print_with_preview(page_);
}

}  // namespace printing
