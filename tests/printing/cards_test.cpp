// Entry cards and credential cards: their lists on the real database, their
// prints on the recorded layout and in the PDF read back.
#include "print_reports_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"
#include "printing/credentials.h"
#include "printing/entry_cards.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace print_reports_testing;
using print::Block;

namespace {

// The suite shares one database, made once, while each test gets its own temporary directory and
// previewer. Rows left by an earlier step are therefore still there unless something deletes them.
class CardsTest : public PrintReportsFixture {
protected:
    static void SetUpTestSuite() { make_database("print_cards"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        PrintReportsFixture::SetUp();
        // Pins the server date, because a credential card prints it in its last row;
        // CredentialListAndCardsInOrder expects 2026年7月9日 there.
        g_server_now = QDateTime(QDate(2026, 7, 9), QTime(8, 0));
    }

    QTreeWidget* schools() { return page->entry_card_school_list; }
    QTableWidget* card_grid() { return page->entry_card_grid; }
    // Grid row 0 is the header. These texts leave it out, so index 0 here is grid row 1, while
    // cell_text takes the grid row itself.
    QStringList grid_column(int c) { return grid_column_texts(card_grid(), c); }
    // The school is picked by the account in column 1, since two accounts may carry the same
    // school name.
    void open_school(const QString& account) {
        open_page();
        go_to(1);
        ASSERT_TRUE(pick(page->entry_card_category_list, "A"));
        ASSERT_TRUE(pick(schools(), account, 1));
    }
    // n participants of 甲校 in items I1 and I2, alternately boys and girls.
    void participants(int n) {
        form("s1", u("甲校"));
        for (int i = 1; i <= n; ++i) {
            const QString id = QString("P%1").arg(i);
            entry("s1", id, u("学生") + QString::number(i), i % 2 ? u("男") : u("女"), 1, "I1", 0, "A", {}, 10);
            entry("s1", id, u("学生") + QString::number(i), i % 2 ? u("男") : u("女"), 1, "I2", 0, "A", {}, 10);
            // Numbers both rows of a participant alike. The grid sorts by sex and then user3, so
            // within one sex the cards follow i.
            admin.execute(db::Statement("update wq_xsbm set user3=? where sfzh=?", {i, id}));
        }
    }
    const print::PdfPreviewer::Shown& print_cards() {
        click(page->entry_cards->print_button);
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last();
    }
    // Index 0 is category A and 1 is B. Choosing a category does not fill the list; the click on
    // the generate button does.
    void generate(int combo_index) {
        choose(page->credentials_category_combo, combo_index);
        click(page->credentials->generate_button);
    }
    // Prints the list as it was last generated, followed by whatever the referee box holds now.
    // Without a generate call the referees alone make cards.
    const print::PdfPreviewer::Shown& print_credentials() {
        click(page->credentials->print_button);
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last();
    }

    // Must stay declared before previewer, whose initializer reads dir.path(). Members are built
    // in this order and destroyed in reverse, so the directory also outlives the previewer.
    QTemporaryDir dir;
    print::PdfPreviewer previewer{dir.path()};
};

// The school names hold a quote, a comment sign and a backslash, so a statement built by pasting
// names into SQL would break or return the rows of other schools.
TEST_F(CardsTest, SchoolsAndParticipantsOfTheOwnUnit) {
    form("s1", u("甲' or 1=1 #"));
    form("s2", u("甲' or 1=1 #"));  // a second account of the same school name
    form("s3", u("運\\'校"));
    form("s4", u("乙校"), kUnit, 1, "A");  // entries only in another category
    form("s5", u("丙校"));                  // no entry at all
    form("s9", u("外校"), u("别的单位"));
    // Gives s4 a form in category B besides its form in A. It is then expected in both lists,
    // although its one entry is made for B.
    insert_row(admin, "wq_bmxxb", {{"yhm", "s4"}, {"xx", u("乙校")}, {"mxlb", "B"}, {"zb", 1}, {"dddw", kUnit}});
    entry("s1", "X2", u("二"), u("女"), 1, "I2");
    entry("s1", "X2", u("二"), u("女"), 1, "I1");
    entry("s1", "X1", u("一"), u("男"), 8);
    entry("s1", "X3", u("三"), u("男"), 999);
    // The number X1 now exists under two accounts with one school name, so neither the number nor
    // the name is enough to find a participant's items.
    entry("s2", "X1", u("他校一"), u("男"), 1, "I2");
    entry("s3", "Y1", u("運一"), u("女"));
    entry("s4", "Z1", u("乙一"), u("男"), 1, "I1", 0, "B");
    entry("s9", "W1", u("外一"), u("男"));
    // Registration order is set against the order of insertion: among the boys of s1, X3 with 1
    // must come before X1 with 2.
    admin.execute("update wq_xsbm set user3=2 where sfzh='X1'");
    admin.execute("update wq_xsbm set user3=1 where sfzh='X3'");
    open_page();
    go_to(1);
    ASSERT_TRUE(pick(page->entry_card_category_list, "A"));
    QStringList accounts = column_texts(schools(), 1);
    // Sorted here because s1 and s2 share a name, which leaves their order in a list sorted by
    // name open.
    accounts.sort();
    EXPECT_EQ(accounts, QStringList({"s1", "s2", "s3", "s4"}));  // by name; 丙校 has no entry, 外校 another unit
    EXPECT_EQ(schools()->selectedItems().size(), 0);

    // Statements: the participants, then all their items in one.
    db::Session& s = g_db;
    ASSERT_TRUE(pick(schools(), "s1", 1));
    const qint64 before = s.statement_count();
    ASSERT_TRUE(pick(schools(), "s2", 1));
    EXPECT_EQ(s.statement_count() - before, 2);
    EXPECT_EQ(grid_column(1), QStringList({"X1"}));
    EXPECT_EQ(grid_column(6), QStringList({"I2 "}));  // its own items, not those of s1's X1

    ASSERT_TRUE(pick(schools(), "s1", 1));
    // Sex as the server orders it descending, then registration order.
    const db::Rows order = admin.query(
        "select distinct xb,user3,sfzh from wq_xsbm where yhm='s1' order by xb desc,user3");
    QStringList expected;
    for (const db::Row& r : order) expected << r.text("sfzh");
    EXPECT_EQ(grid_column(1), expected);
    EXPECT_EQ(grid_column(0), QStringList({"1", "2", "3"}));
    // indexOf counts from 0 and the grid has a header row, hence the 1 added to get the grid row.
    const int x2 = int(expected.indexOf("X2")) + 1, x3 = int(expected.indexOf("X3")) + 1;
    // X2 was entered for I2 first and I1 second, so this also checks that the items are sorted.
    // Each item is followed by a space, the last one too.
    EXPECT_EQ(cell_text(card_grid(), x2, 6), "I1 I2 ");
    EXPECT_EQ(cell_text(card_grid(), x3, 5), "999");
    EXPECT_EQ(cell_text(card_grid(), x3, 4), u("甲' or 1=1 #"));

    // Another category empties the school list and keeps the grid.
    ASSERT_TRUE(pick(page->entry_card_category_list, "B"));
    EXPECT_EQ(column_texts(schools(), 1), QStringList({"s4"}));
    // The header and the three participants of s1, who stay until another school is picked.
    EXPECT_EQ(card_grid()->rowCount(), 4);
    ASSERT_TRUE(pick(schools(), "s4", 1));
    EXPECT_EQ(grid_column(1), QStringList({"Z1"}));
    // The server gone: the lists and the grid stay empty, no message.
    g_db.close();
    ASSERT_TRUE(pick(page->entry_card_category_list, "A"));
    EXPECT_EQ(schools()->topLevelItemCount(), 0);
    ASSERT_TRUE(g_db.connect(*settings_));
    // A was already the chosen category when its list failed to load. Going to B and back makes
    // the next pick of A a real change, which fills the list again for the pick of s3 below.
    ASSERT_TRUE(pick(page->entry_card_category_list, "B"));
    ASSERT_TRUE(pick(page->entry_card_category_list, "A"));
    g_db.close();
    ASSERT_TRUE(pick(schools(), "s3", 1));
    // Just the header is left: a failed load clears the participants shown before.
    EXPECT_EQ(card_grid()->rowCount(), 1);
    EXPECT_TRUE(seams.messages.empty());
    ASSERT_TRUE(g_db.connect(*settings_));
    // A user without a unit lists no school.
    open_page(QString());
    go_to(1);
    ASSERT_TRUE(pick(page->entry_card_category_list, "A"));
    EXPECT_EQ(schools()->topLevelItemCount(), 0);
}

TEST_F(CardsTest, EntryCardsLayOutTwoABandAndAnEmptyRightCard) {
    // The counts cover a lone left card (1), an odd last band (3), full bands (4) and a second
    // page (9: five bands at four a page).
    for (int n : {1, 3, 4, 9}) {
        SCOPED_TRACE(n);
        // The database outlives each round, so the entries and forms of the previous count have to
        // go before P1 onwards are made again.
        admin.execute("delete from wq_xsbm");
        admin.execute("delete from wq_bmxxb");
        participants(n);
        open_school("s1");
        ASSERT_EQ(card_grid()->rowCount(), n + 1);
        const print::PdfPreviewer::Shown shown = print_cards();
        const print::TableLayout& t = shown.layout;
        // Two cards share a band and an odd last card still takes a whole one: n = 3 gives 2 bands
        // and 16 rows.
        const int bands = (n + 1) / 2;
        ASSERT_EQ(t.row_count(), 8 * bands);
        ASSERT_EQ(t.column_count(), 5);
        // Text and photo columns of the left card, a gap, then the same two columns for the right
        // card, so both cards are 850 wide.
        const int widths[] = {595, 255, 100, 595, 255};
        for (int c = 1; c <= 5; ++c) EXPECT_EQ(t.column_width(c), widths[c - 1]);
        const print::PrintPageSetup& s = t.page_setup();
        // Each pair is an index into the page setup and the value expected at that index.
        const int setup[][2] = {{0, 2}, {1, 0}, {2, 100}, {3, 180}, {4, 100}, {5, 180}, {6, 6}, {14, 0}, {17, 0}, {18, -2}};
        for (const auto& f : setup) EXPECT_EQ(s[f[0]], f[1]) << f[0];
        for (int b = 0; b < bands; ++b) {
            const int top = 8 * b + 1;
            EXPECT_EQ(t.row_height(top), 105);
            for (int r = top + 1; r < top + 8; ++r) EXPECT_EQ(t.row_height(r), 73);
            // A block is row, column, rows, columns. The gap between the cards is one cell over
            // seven rows, and the band's eighth row is one cell across all five columns.
            EXPECT_EQ(t.block_at(top, 3), (Block{top, 3, 7, 1}));
            EXPECT_EQ(t.block_at(top + 7, 1), (Block{top + 7, 1, 1, 5}));
            for (int c : {1, 4}) {
                // Cards run left to right and then down: band 1 holds grid row 3 on the left and 2
                // * 1 + 2 = 4 on the right.
                const int i = 2 * b + (c == 4 ? 2 : 1);  // grid row
                const bool filled = i <= n;
                // With an odd n the last right card has no grid row. It is still drawn with all
                // its labels and the photo box, but with empty values.
                auto v = [&](int column) { return filled ? cell_text(card_grid(), i, column) : QString(); };
                EXPECT_EQ(t.text(top, c), u("参 赛 证"));
                EXPECT_EQ(t.font(top, c).size, 65);
                EXPECT_TRUE(t.font(top, c).bold);
                EXPECT_EQ(t.font(top, c).name, "");  // no font name anywhere
                EXPECT_EQ(t.alignment(top, c), 5);
                // The photo box covers the first four rows of the card. The rows from top + 4 on
                // are clear of it, which is why they can span both columns below.
                EXPECT_EQ(t.block_at(top, c + 1), (Block{top, c + 1, 4, 1}));
                EXPECT_EQ(t.text(top, c + 1), u("\r\n\r\n贴照\r\n\r\n片处"));
                EXPECT_EQ(t.text(top + 1, c), u(" 参赛证号：") + v(1));
                // The first band's right card has five spaces between name and sex, the other
                // cards six. The texts are compared exactly, so the difference matters.
                const QString gap(b == 0 && c == 4 ? 5 : 6, ' ');
                EXPECT_EQ(t.text(top + 2, c), u(" 姓名：") + v(2) + gap + u("性别：") + v(3));
                EXPECT_EQ(t.text(top + 3, c), u(" 组别：") + v(5));
                EXPECT_EQ(t.text(top + 4, c), u(" 单位：") + v(4));
                EXPECT_EQ(t.text(top + 5, c), u(" 参赛项目：") + v(6));
                EXPECT_EQ(t.text(top + 6, c), u(" 定点单位：") + kUnit);
                for (int r = top + 4; r <= top + 6; ++r) EXPECT_EQ(t.block_at(r, c), (Block{r, c, 1, 2}));
                for (int r = top + 1; r <= top + 6; ++r) EXPECT_EQ(t.alignment(r, c), 4);
            }
        }
        EXPECT_EQ(t.text(6, 1), u(" 参赛项目：I1 I2 "));
        // Line r lies above row r and line c left of column c, so the table's bottom edge is
        // row_count() + 1 and its right edge is 6.
        EXPECT_TRUE(t.horizontal_line(t.row_count() + 1, 5));
        EXPECT_TRUE(t.vertical_line(1, 6));

        // Four bands, eight cards, a page; left and right cards by x.
        EXPECT_EQ(shown.pages, (bands + 3) / 4);
        EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), (bands + 3) / 4);
        const std::vector<testing_support::PdfWord> words = testing_support::pdf_words(shown.pdf);
        // Text read back from the PDF is matched with a plain colon, although the layout holds the
        // full-width one.
        const auto names1 = testing_support::find_words(words, u("姓名:") + cell_text(card_grid(), 1, 2), 1);
        ASSERT_EQ(names1.size(), 1u);
        if (n >= 2) {
            const auto names2 = testing_support::find_words(words, u("姓名:") + cell_text(card_grid(), 2, 2), 1);
            ASSERT_EQ(names2.size(), 1u);
            EXPECT_GT(names2[0].box.left(), names1[0].box.left() + testing_support::mm_to_pt(60));
            EXPECT_NEAR(names2[0].box.top(), names1[0].box.top(), 2);
        }
    }
}

TEST_F(CardsTest, CredentialListAndCardsInOrder) {
    form("s1", u("甲校"), kUnit, 1, "A", 12);
    admin.execute(db::Statement("update wq_bmxxb set ldxm=?,jlxm=? where yhm='s1'", {u("王一、王二"), u("李教练")}));
    form("s2", u("乙' or 1=1 #"), kUnit, 1, "A", 3);
    // Splitting at 、 keeps empty pieces: the leaders field gives three empty names, the coaches
    // field 赵 and an empty one. So s2 yields five cards and s1 three.
    admin.execute(db::Statement("update wq_bmxxb set ldxm=?,jlxm=? where yhm='s2'", {u("、、"), u("赵、")}));
    form("s9", u("外校"), u("别的单位"));
    open_page();
    go_to(4);
    EXPECT_EQ(combo_texts(page->credentials_category_combo), QStringList({u("A、甲类"), u("B、乙类")}));
    const qint64 before = g_db.statement_count();
    generate(0);
    // The whole list comes from a single statement, however many schools it holds.
    EXPECT_EQ(g_db.statement_count() - before, 1);
    QTreeWidget* l = page->leader_coach_list;
    ASSERT_EQ(l->topLevelItemCount(), 2);
    QStringList first;
    for (int c = 0; c < 7; ++c) first << l->topLevelItem(0)->text(c);
    EXPECT_EQ(l->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(l->topLevelItem(1)->text(0), "2");

    // Referees typed with an empty piece and a character outside GBK.
    page->referee_box->setText(u("裁甲、€"));
    // Changing the combo does not refill the list; the print keeps the
    // category the list was made for.
    choose(page->credentials_category_combo, 1);
    EXPECT_EQ(l->topLevelItemCount(), 2);
    const print::PdfPreviewer::Shown shown = print_credentials();
    const print::TableLayout& t = shown.layout;
    std::vector<printing::CredentialCard> cards = page->credentials->credential_cards();
    QStringList names, roles;
    // The role is printed downwards and starts with a line break of two characters, so position 2
    // is its first character, enough to tell the roles apart.
    for (const auto& c : cards) names << c.name, roles << c.role_text.mid(2, 1);
    // Which school comes first is up to the server's sorting of the names, so the expected names
    // are put together from the position found in the list.
    const QString a = l->topLevelItem(0)->text(1) == u("甲校") ? "1" : "2";
    // Per row: leaders, then coaches; referees last.
    const QStringList s1_names{u("王一"), u("王二"), u("李教练")}, s2_names{"", "", "", u("赵"), ""};
    EXPECT_EQ(names, (a == "1" ? s1_names + s2_names : s2_names + s1_names) + QStringList({u("裁甲"), u("€")}));
    EXPECT_EQ(roles.count(u("领")), 5);
    EXPECT_EQ(roles.count(u("教")), 3);
    EXPECT_EQ(roles.last(), u("裁"));
    const int n = int(cards.size());
    // Three cards of s1, five of s2 and two referees. At two a band and six rows a band that makes
    // the 30 rows, and at four a page the three PDF pages.
    ASSERT_EQ(n, 10);
    ASSERT_EQ(t.row_count(), 30);
    ASSERT_EQ(t.column_count(), 2);
    EXPECT_EQ(t.column_width(1), 830);
    EXPECT_EQ(t.column_width(2), 830);
    const print::PrintPageSetup& s = t.page_setup();
    const int setup[][2] = {{0, 2}, {1, 0}, {2, 175}, {3, 180}, {4, 100}, {5, 180}, {6, 6}, {14, 0}, {17, 12}, {18, -2}};
    for (const auto& f : setup) EXPECT_EQ(s[f[0]], f[1]) << f[0];
    EXPECT_TRUE(t.merged_blocks().empty());
    // The six rows add up to 1250 tenths of a millimetre, the height of a 125 mm card.
    const int heights[] = {200, 600, 100, 100, 100, 150};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(t.row_height(r), heights[r - 1]);
    // Still the name of category A, although the combo stood at B when the print was made.
    EXPECT_EQ(t.text(1, 1), u("甲类"));
    EXPECT_EQ(t.font(1, 1).name, u("黑体"));
    EXPECT_EQ(t.font(1, 1).size, 40);
    // Both schools begin with a leader, so this holds whichever of them comes first.
    EXPECT_EQ(t.text(2, 1), u("\r\n领\r\n\r\n队"));
    EXPECT_EQ(t.font(2, 1).size, 120);
    EXPECT_TRUE(t.font(2, 1).bold);
    EXPECT_EQ(t.text(3, 1), u("     姓    名：") + cards[0].name);
    EXPECT_EQ(t.text(4, 1), u("     学    校：") + l->topLevelItem(0)->text(1));
    EXPECT_EQ(t.text(5, 1), u("     定点单位：") + kUnit);
    EXPECT_EQ(t.text(6, 1), u("2026年7月9日"));
    EXPECT_EQ(t.alignment(6, 1), 2);
    EXPECT_EQ(t.font(6, 1).size, 30);
    // The fifth band starts at row 25, so row 28 is its school row and column 2 holds the tenth
    // card. A referee has no school, which leaves the indent alone.
    EXPECT_EQ(t.text(28, 2), u("     "));  // a referee card's school row
    // Each card one framed box: no lines inside it.
    EXPECT_TRUE(t.horizontal_line(1, 1));
    EXPECT_FALSE(t.horizontal_line(2, 1));
    EXPECT_FALSE(t.horizontal_line(6, 1));
    EXPECT_TRUE(t.horizontal_line(7, 1));
    EXPECT_TRUE(t.vertical_line(3, 1));
    EXPECT_TRUE(t.vertical_line(3, 2));
    EXPECT_TRUE(t.vertical_line(3, 3));

    // Four cards a page; the date at the top right of its cell.
    EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), 3);
    const auto words = testing_support::pdf_words(shown.pdf);
    const auto dates = testing_support::find_words(words, u("2026年7月9日"), 1);
    ASSERT_EQ(dates.size(), 4u);
    const auto units = testing_support::find_words(words, u("定点单位:") + kUnit, 1);
    ASSERT_EQ(units.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(dates[size_t(i)].box.top(), units[size_t(i)].box.bottom());
        // The date's cell is 15 mm high; a gap below 6 mm shows that the text sits at its top and
        // not in its middle.
        EXPECT_LT(dates[size_t(i)].box.top() - units[size_t(i)].box.bottom(), testing_support::mm_to_pt(6));
    }
    // Right-aligned: the left card's date ends near the column's right edge.
    double left_date_right = 1e9;
    // The smallest right edge belongs to a left card. It has to lie more than 70 mm into the 83 mm
    // column, which starts at the 17.5 mm margin.
    for (const auto& d : dates) left_date_right = std::min(left_date_right, d.box.right());
    EXPECT_GT(left_date_right, testing_support::mm_to_pt(17.5 + 70));
}

// A text with k separators gives k + 1 names, empty ones included, and spaces are kept. The empty
// text is the exception and gives no name at all.
TEST_F(CardsTest, CredentialCountsAndSplitCases) {
    struct Case {
        const char* text;
        QStringList names;
    } const cases[] = {
        {"", {}},
        {"甲", {"甲"}},
        {"甲、乙", {"甲", "乙"}},
        {"甲、", {"甲", ""}},
        {"、、", {"", "", ""}},
        {" 甲 、乙", {" 甲 ", "乙"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& n : c.names) expected << u(n.toUtf8().constData());
        EXPECT_EQ(printing::split_names(u(c.text)), expected) << c.text;
    }
    // The code is what stands before the first 、 and the name what follows the last one. Without a
    // separator the code is empty and the whole text is the name.
    EXPECT_EQ(printing::combo_category_code(u("A1、甲、乙类")), "A1");
    EXPECT_EQ(printing::combo_category_name(u("A1、甲、乙类")), u("乙类"));
    EXPECT_EQ(printing::combo_category_code(u("甲类")), "");
    EXPECT_EQ(printing::combo_category_name(u("甲类")), u("甲类"));

    open_page();
    go_to(4);
    // 1: alone on its page; 3: below a full band; 5: at the top of a new page.
    for (int n : {0, 1, 3, 5}) {
        SCOPED_TRACE(n);
        QStringList referees;
        for (int i = 1; i <= n; ++i) referees << u("裁判") + QString::number(i);
        page->referee_box->setText(referees.join(u("、")));
        const print::PdfPreviewer::Shown& shown = print_credentials();
        const print::TableLayout& t = shown.layout;
        // Integer division rounds an odd count up to a whole band: 3 referees give 2 * 6 = 12
        // rows, and none give 0.
        EXPECT_EQ(t.row_count(), (n + 1) / 2 * 6);
        if (n % 2 == 1) {
            // For n = 5 this is band 2, counted from 0, whose rows start at 13; its name row is
            // 15.
            const int band = (n - 1) / 2;
            const int top = band * 6 + 1;
            EXPECT_EQ(t.text(top + 2, 1), u("     姓    名：裁判") + QString::number(n));
            for (int r = top; r < top + 6; ++r) EXPECT_EQ(t.text(r, 2), "");
            EXPECT_FALSE(t.vertical_line(top + 1, 3));
            // Size 0 means that no font was set: the right half is left untouched, unlike the
            // entry cards, where an empty right card keeps its labels.
            EXPECT_EQ(t.font(top + 1, 2).size, 0);
            // On paper the right half of the last band is blank: no line at
            // its top, its sides or its bottom. Cards are 83 mm wide and
            // 125 mm high from the 17.5 mm and 18 mm margins; the left card's
            // right line and the card above's bottom line stay outside.
            constexpr int kDpi = 50;
            // Two bands fill a page, so band 2 is on page 2, and an odd band is the lower one of
            // its page.
            const QImage image = testing_support::pdf_page_image(shown.pdf, band / 2 + 1, kDpi);
            ASSERT_FALSE(image.isNull());
            // The lower band is searched from 145 mm down: the top margin, the card above, and 2
            // mm to clear that card's bottom line.
            const double from_y = band % 2 == 0 ? 0.0 : 18 + 125 + 2;
            int darkest = 255;
            for (int y = int(from_y / 25.4 * kDpi); y < image.height(); ++y)
                for (int x = int((17.5 + 83 + 2) / 25.4 * kDpi); x < image.width(); ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            // Blank paper is 255. The limit leaves room for faint shades, while a printed line
            // would fall below it.
            EXPECT_GT(darkest, 200);
        }
    }
    // A user without a unit: the list is empty, the unit row ends blank.
    open_page(QString());
    go_to(4);
    form("s1", u("甲校"));
    // The school exists by now, so the list stays empty because the user has no unit, not for lack
    // of data.
    generate(0);
    EXPECT_EQ(page->leader_coach_list->topLevelItemCount(), 0);
    page->referee_box->setText(u("裁甲"));
    EXPECT_EQ(print_credentials().layout.text(5, 1), u("     定点单位："));
    // The server gone: the list stays empty.
    open_page();
    go_to(4);
    g_db.close();
    generate(0);
    EXPECT_EQ(page->leader_coach_list->topLevelItemCount(), 0);
    ASSERT_TRUE(g_db.connect(*settings_));
}

}  // namespace
