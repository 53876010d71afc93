/*
 * Drives the administrator's page for designated units through its widgets and compares the
 * outcome with the rows of wq_dddw. The page works over g_db, while the fixture prepares and
 * checks rows over the separate connection admin, so a test can change data behind the page's back
 * or close the page's connection and still count rows. Rows inserted through admin appear in the
 * page only after enter_page, which is why tests call it again once their units are in place.
 * Messages and questions are read from seams. The rule tested most closely is that one account may
 * be linked to one unit at most, also while another client is saving.
 */
#include "app/app_fixture.h"

#include "catalogue/designated_units_page.h"
#include "platform/ui/stored_text_edit.h"
#include "support/rival_client.h"

#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace app_testing;
using testing_support::waits_for_rival;

namespace {

// stored() fills this by position, so the order of the fields here must match the order of the
// values in its return statement.
struct UnitRow {
    QString dwmc, dwdz, szqy, xxfz, xxdh, jsfz, jsdh, xxjj, user2;
};

}  // namespace

class DesignatedUnitsTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("catalogue_designated_units"); }
    static void TearDownTestSuite() { drop_database(); }

    // The base SetUp runs first because the lines after it use what it provides, such as settings_
    // and admin. The accounts and regions must exist before enter_page, which fills the region and
    // link lists from them.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        g_user_name = "chaoji";
        g_user_type = "3";
        // Quotes, a hash sign and a traditional character are in the names on purpose: a name
        // pasted into SQL text or converted carelessly would break the query or come back changed.
        for (const char* region : {"东区", "西区'\"", "運河区"}) insert_row(admin, "wq_qyb", {{"qymc", u(region)}});
        account("a1", "pw", "1", u("一小"));
        account("a2", "pw", "1", u("二小' or 1=1 #"));
        account("a3", "pw", "1", u("三小"), "N");  // not audited: never offered
        // An account of type 2, which the entry test expects to be missing from the link choices.
        account("j1", "pw", "2", u("裁判组"));
        page = std::make_unique<DesignatedUnitsPage>();
        page->enter_page();
    }

    // Inserts a unit directly, without the page's checks on names and links, so a test can set up
    // any starting state. The link is the text the page stores, school and account joined by a
    // bar, such as 一小|a1, or 无 for no account.
    void unit(const QString& name, const QString& link, const QString& intro = "i") {
        insert_row(admin, "wq_dddw", {{"dwmc", name}, {"dwdz", "d"}, {"szqy", u("东区")}, {"xxfz", "f"},
                                      {"xxdh", "1"}, {"jsfz", "j"}, {"jsdh", "2"}, {"xxjj", intro}, {"user2", link}});
    }

    // Uses EXPECT because ASSERT works only in functions returning void. With no matching row the
    // test is marked as failed, but the function still goes on to build its result.
    UnitRow stored(const QString& name) {
        db::Rows r = admin.query(db::Statement("select * from wq_dddw where dwmc=?", {name}));
        EXPECT_EQ(r.row_count(), 1) << name.toStdString();
        return {r.text("dwmc"), r.text("dwdz"), r.text("szqy"), r.text("xxfz"), r.text("xxdh"),
                r.text("jsfz"), r.text("jsdh"), r.text("xxjj"), r.text("user2")};
    }
    qint64 unit_count() { return admin.query("select count(*) as n from wq_dddw").integer("n"); }

    // Fills every box the way a user would; an empty link leaves the link list unchosen.
    void fill_form(const QString& name, const QString& link, const QString& intro = u("简介")) {
        page->name_edit->setText(name);
        page->address_edit->setText(u("地址'1"));
        page->region_combo->setCurrentIndex(page->region_combo->findText(u("西区'\"")));
        page->head_edit->setText(u("负责人"));
        page->head_phone_edit->setText("110");
        page->contest_head_edit->setText(u("竞赛人"));
        page->contest_phone_edit->setText("120");
        page->introduction_edit->clear();
        page->introduction_edit->insertPlainText(intro);
        // findText also gives -1 for a text that is not in the list, so a mistyped link would act
        // like no link at all. The region above behaves the same way.
        page->link_combo->setCurrentIndex(link.isEmpty() ? -1 : page->link_combo->findText(link));
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then carries on with
    // the earlier choice.
    void select_unit(const QString& name) {
        auto found = page->unit_list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        page->unit_list->setCurrentItem(found[0]);
    }

    std::unique_ptr<DesignatedUnitsPage> page;
};

TEST_F(DesignatedUnitsTest, EntryListsUnitsRegionsAndLinkChoicesWithNothingChosen) {
    unit(u("乙单位"), u("无"));
    unit(u("甲' or 1=1 #"), "");
    page->enter_page();
    ASSERT_EQ(page->unit_list->count(), 2);
    EXPECT_EQ(page->region_combo->count(), 3);
    EXPECT_EQ(page->region_combo->currentIndex(), -1);
    QStringList links;
    for (int i = 0; i < page->link_combo->count(); ++i) links << page->link_combo->itemText(i);
    // Sorting makes the comparison independent of the order in which the accounts are listed. The
    // place of 无 at the top is checked separately below, since other tests choose it by index 0.
    links.sort();
    EXPECT_EQ(links, QStringList({u("一小|a1"), u("二小' or 1=1 #|a2"), u("无")}));
    EXPECT_EQ(page->link_combo->itemText(0), u("无"));
    EXPECT_EQ(page->link_combo->currentIndex(), -1);
    EXPECT_EQ(cell_text(page->schools_grid, 0, 8), u("参赛人数"));
    EXPECT_EQ(page->schools_grid->columnWidth(1), 150);
}

TEST_F(DesignatedUnitsTest, AddModifyAndDeleteStoreExactlyWhatWasTyped) {
    const QString name = u("運動' or 1=1 # \"单位\"");
    // The line break is typed as \n and must be stored as \r\n, as the check of xxjj below shows.
    fill_form(name, u("二小' or 1=1 #|a2"), u("第一行\n第二行"));
    click(page->add_button);
    EXPECT_EQ(seams.last_message(), u("添加定点单位成功"));
    UnitRow row = stored(name);
    EXPECT_EQ(row.szqy, u("西区'\""));
    EXPECT_EQ(row.dwdz, u("地址'1"));
    EXPECT_EQ(row.xxjj, u("第一行\r\n第二行"));
    EXPECT_EQ(row.user2, u("二小' or 1=1 #|a2"));
    ASSERT_EQ(page->unit_list->count(), 1);
    EXPECT_EQ(page->name_edit->text(), name);  // the form keeps its contents

    // The same name again is refused before any link test.
    click(page->add_button);
    EXPECT_EQ(seams.last_message(), u("当前定点单位名称已存在，请重新输入。"));
    EXPECT_EQ(unit_count(), 1);

    // Loading it back: the name is locked, the region and link chosen, the
    // introduction untouched goes back byte for byte.
    admin.execute(db::Statement("update wq_dddw set xxjj=? where dwmc=?", {u("甲\r\n乙\r\n"), name}));
    select_unit(name);
    EXPECT_TRUE(page->name_edit->isReadOnly());
    EXPECT_EQ(page->region_combo->currentText(), u("西区'\""));
    EXPECT_EQ(page->link_combo->currentText(), u("二小' or 1=1 #|a2"));
    // The link of the loaded unit is kept in a static member, so it belongs to the class and not
    // to this one page object.
    EXPECT_EQ(DesignatedUnitsPage::unit_form.g_selected_unit_link, u("二小' or 1=1 #|a2"));
    EXPECT_EQ(page->category_list->topLevelItemCount(), 0);
    page->contest_phone_edit->setText("999");
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改成功!"));
    EXPECT_EQ(stored(name).jsdh, "999");
    EXPECT_EQ(stored(name).xxjj, u("甲\r\n乙\r\n"));

    // Modify needs the introduction too; add does not.
    page->introduction_edit->clear();
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("各项目必须填写!"));
    EXPECT_EQ(stored(name).xxjj, u("甲\r\n乙\r\n"));

    // Deleting asks first; Cancel keeps the unit, OK removes it only.
    insert_row(admin, "wq_mxjsdw", {{"mxlb", "A"}, {"dddw", name}, {"qzcs", "Y"}});
    // One refusal is queued and the first question uses it up. The second click finds no queued
    // answer and goes through as OK.
    seams.answers = {false};
    click(page->delete_button);
    EXPECT_EQ(seams.questions.back(), u("是否真的将‘") + name + u("’删除吗？"));
    EXPECT_EQ(unit_count(), 1);
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功"));
    EXPECT_EQ(unit_count(), 0);
    EXPECT_EQ(page->unit_list->count(), 0);
    EXPECT_FALSE(page->name_edit->isReadOnly());
    EXPECT_EQ(admin.query("select count(*) as n from wq_mxjsdw").integer("n"), 1);
}

TEST_F(DesignatedUnitsTest, RequiredFieldsAndRefusedTextsStoreNothing) {
    // Each case spoils one field of a complete form. A null add_message means that the message is
    // only checked for containing the character that could not be stored.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* add_message;
    } cases[] = {
        {"no name", [&] { page->name_edit->clear(); }, "请将资料填写完整！"},
        {"no region", [&] { page->region_combo->setCurrentIndex(-1); }, "请将资料填写完整！"},
        {"no phone", [&] { page->contest_phone_edit->clear(); }, "请将资料填写完整！"},
        {"not gbk", [&] { page->head_edit->setText(u("€")); }, nullptr},
        {"no introduction", [&] { page->introduction_edit->clear(); }, "添加定点单位成功"},
    };
    for (const Case& c : cases) {
        admin.execute("delete from wq_dddw");
        // Both the table and the form are emptied, so that neither a stored name nor a leftover
        // field from the previous case decides the result.
        page->clear_unit_form();
        fill_form(u("新单位"), "");
        c.spoil();
        click(page->add_button);
        if (c.add_message) {
            EXPECT_EQ(seams.last_message(), u(c.add_message)) << c.what;
        } else {
            EXPECT_TRUE(seams.last_message().contains(u("€"))) << c.what;
        }
        // A missing introduction is the one gap that add accepts. That case has to stay last,
        // because the checks after the loop use the unit it stores.
        EXPECT_EQ(unit_count(), QString(c.what) == "no introduction" ? 1 : 0) << c.what;
    }
    EXPECT_EQ(stored(u("新单位")).user2, "");  // no link chosen: stored empty

    // Modify: a unit deleted meanwhile by another client.
    select_unit(u("新单位"));
    // The unit was stored without an introduction, which modify requires. Without this text the
    // click would stop at the check for empty fields and never reach the missing row.
    page->introduction_edit->insertPlainText("x");
    admin.execute("delete from wq_dddw");
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改失败!"));
}

TEST_F(DesignatedUnitsTest, OneUnitPerAccountWhateverUnitWasLoadedLast) {
    const QString a1 = u("一小|a1"), a2 = u("二小' or 1=1 #|a2");
    // Every case starts from the same three units: 甲 holds a1, 乙 holds a2 and 戊 has 无. The link
    // named in link_after must be what the unit holds after the click.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
        QString unit;       // the unit whose link is checked afterwards
        QString link_after;
    } cases[] = {
        {"add with a held link",
         [&] { fill_form(u("丙"), a1); click(page->add_button); },
         "该校已关联到其它定点单位帐户,无法关联到该校！", u("甲"), a1},
        {"add with no account, twice",
         [&] { fill_form(u("丁"), u("无")); click(page->add_button); },
         "添加定点单位成功", u("丁"), u("无")},
        {"modify to a held link",
         [&] { select_unit(u("乙")); page->link_combo->setCurrentIndex(page->link_combo->findText(a1));
               click(page->modify_button); },
         "该校已关联到其它定点单位帐户,无法关联到该校！", u("乙"), a2},
        {"modify after 清空 with another unit's name",
         [&] { select_unit(u("甲")); click(page->clear_button); fill_form(u("乙"), a1);
               click(page->modify_button); },
         "该校已关联到其它定点单位帐户,无法关联到该校！", u("乙"), a2},
        {"modify keeping its link",
         [&] { select_unit(u("甲")); click(page->modify_button); },
         "修改成功!", u("甲"), a1},
        {"modify to no account",
         [&] { select_unit(u("乙")); page->link_combo->setCurrentIndex(0); click(page->modify_button); },
         "修改成功!", u("乙"), u("无")},
    };
    for (const Case& c : cases) {
        admin.execute("delete from wq_dddw");
        unit(u("甲"), a1);
        unit(u("乙"), a2);
        unit(u("戊"), u("无"));
        page->enter_page();
        c.act();
        EXPECT_EQ(seams.last_message(), u(c.message)) << c.what;
        EXPECT_EQ(stored(c.unit).user2, c.link_after) << c.what;
        // In every case a1 must remain with exactly one unit, whether the click was refused or
        // accepted.
        EXPECT_EQ(admin.query(db::Statement("select count(*) as n from wq_dddw where user2=?", {a1})).integer("n"), 1)
            << c.what;
    }
    // A refused modify puts the link list back to the stored link.
    admin.execute("delete from wq_dddw");
    unit(u("甲"), a1);
    unit(u("乙"), a2);
    page->enter_page();
    select_unit(u("乙"));
    page->link_combo->setCurrentIndex(page->link_combo->findText(a1));
    click(page->modify_button);
    EXPECT_EQ(page->link_combo->currentText(), a2);
}

// Another administrator's save, not yet committed, while this one saves: the
// save waits for it and then refuses as if it had seen it at the check.
TEST_F(DesignatedUnitsTest, AnotherClientsUncommittedSaveStillCounts) {
    const QString a1 = u("一小|a1"), a2 = u("二小' or 1=1 #|a2");
    // Builds the other client's insert as a statement without running it, since it has to be
    // carried out later, during the page's save.
    auto unit_row = [](const QString& name, const QString& link) {
        return db::Statement("insert into wq_dddw (dwmc,dwdz,szqy,xxfz,xxdh,jsfz,jsdh,xxjj,user2) "
                             "values (?,'d','x','f','1','j','2','i',?)",
                             {name, link});
    };
    // The rival statement is what the other client does, act is what this page does meanwhile. An
    // empty unit means that 丙 must not have been stored.
    struct Case {
        const char* what;
        db::Statement rival;
        std::function<void()> act;
        const char* message;
        QString unit;        // the unit whose link is checked afterwards, empty: the added unit is not stored
        QString link_after;  // of that unit
    } cases[] = {
        {"add: another unit added with the link", unit_row(u("己"), a1),
         [&] { fill_form(u("丙"), a1); click(page->add_button); }, "该校已关联到其它定点单位帐户,无法关联到该校！",
         {}, {}},
        {"add: another unit given the link", db::Statement("update wq_dddw set user2=? where dwmc=?", {a1, u("戊")}),
         [&] { fill_form(u("丙"), a1); click(page->add_button); }, "该校已关联到其它定点单位帐户,无法关联到该校！",
         {}, {}},
        {"add: the same name added", unit_row(u("丙"), u("无")),
         [&] { fill_form(u("丙"), a1); click(page->add_button); }, "当前定点单位名称已存在，请重新输入。", u("丙"),
         u("无")},
        {"modify: another unit added with the link", unit_row(u("己"), a1),
         [&] { select_unit(u("乙")); page->link_combo->setCurrentIndex(page->link_combo->findText(a1));
               click(page->modify_button); },
         "该校已关联到其它定点单位帐户,无法关联到该校！", u("乙"), a2},
        {"modify: another unit given the link", db::Statement("update wq_dddw set user2=? where dwmc=?", {a1, u("戊")}),
         [&] { select_unit(u("乙")); page->link_combo->setCurrentIndex(page->link_combo->findText(a1));
               click(page->modify_button); },
         "该校已关联到其它定点单位帐户,无法关联到该校！", u("乙"), a2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.execute("delete from wq_dddw");
        // Nobody holds a1 at the start, so the page's save can be refused only because of what the
        // rival writes.
        unit(u("乙"), a2);
        unit(u("戊"), u("无"));
        page->enter_page();
        // Several cases expect the same text, so a message left over from the case before could
        // hide a click that said nothing.
        seams.messages.clear();
        EXPECT_TRUE(waits_for_rival(*settings_, g_db, {c.rival}, [&] { c.act(); }));
        EXPECT_EQ(seams.last_message(), u(c.message));
        // At most one and not exactly one: when the rival adds 丙 with 无 and the page's add is
        // refused, no unit holds a1.
        EXPECT_LE(admin.query(db::Statement("select count(*) as n from wq_dddw where user2=?", {a1})).integer("n"), 1);
        if (c.unit.isEmpty()) {
            EXPECT_EQ(admin.query(db::Statement("select count(*) as n from wq_dddw where dwmc=?", {u("丙")}))
                          .integer("n"),
                      0);
        } else {
            EXPECT_EQ(stored(c.unit).user2, c.link_after);
        }
        // Only the modify cases load a unit, whose stored link the list must return to. They are
        // recognised by the start of what, so the wording of the cases matters.
        if (QString(c.what).startsWith("modify")) {
            EXPECT_EQ(page->link_combo->currentText(), a2);
        }
    }
}

TEST_F(DesignatedUnitsTest, SchoolsGridListsTheFormsOfTheUnitWithTheirTotal) {
    unit(u("甲"), u("无"));
    page->enter_page();
    insert_row(admin, "wq_mxlb", {{"lbdm", "A"}, {"lbmc", u("模型")}, {"sfqy", "Y"}});
    insert_row(admin, "wq_mxlb", {{"lbdm", "B"}, {"lbmc", u("空类别")}, {"sfqy", "Y"}});
    insert_row(admin, "wq_mxlb", {{"lbdm", "C"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
    // All forms go into category A, which leaves B enabled but empty.
    auto form = [&](const char* user, const QString& school, int group, int count, const QString& unit_name) {
        insert_row(admin, "wq_bmxxb", {{"yhm", user}, {"mxlb", "A"}, {"xx", school}, {"zb", group}, {"lxdh", "5"},
                                       {"ldxm", u("领队")}, {"csrs", count}, {"dddw", unit_name}});
    };
    // Inserted with groups 2, 1, 3 but expected in the grid as 1, 2, 3. The forms of 乙 and of no
    // unit must not be counted for 甲.
    form("a1", u("二中"), 2, 7, u("甲"));
    form("a2", u("一小' or 1=1 #"), 1, 5, u("甲"));
    form("a3", u("怪校"), 3, 0, u("甲"));  // a group that is none of the nine codes
    form("a4", u("别处"), 1, 9, u("乙"));
    form("a5", u("未选"), 1, 4, "");
    select_unit(u("甲"));
    // Two and not three, because category C is switched off by its N.
    ASSERT_EQ(page->category_list->topLevelItemCount(), 2);

    page->category_list->setCurrentItem(page->category_list->topLevelItem(0));
    // Headings, three forms and the totals row make five. The total is 5 + 7 + 0 = 12, and group
    // 3, having no name, is shown as its bare number.
    ASSERT_EQ(page->schools_grid->rowCount(), 5);
    EXPECT_EQ(cell_text(page->schools_grid, 1, 0), "1");
    EXPECT_EQ(cell_text(page->schools_grid, 1, 1), u("一小' or 1=1 #"));
    EXPECT_EQ(cell_text(page->schools_grid, 1, 2), u("小学"));
    EXPECT_EQ(cell_text(page->schools_grid, 1, 4), u("领队"));
    EXPECT_EQ(cell_text(page->schools_grid, 2, 2), u("初中"));
    EXPECT_EQ(cell_text(page->schools_grid, 3, 2), "3");
    EXPECT_EQ(cell_text(page->schools_grid, 4, 0), u("合计"));
    EXPECT_EQ(cell_text(page->schools_grid, 4, 8), "12");

    page->category_list->setCurrentItem(page->category_list->topLevelItem(1));
    // An empty category still has its headings and a totals row, which reads 0 and not blank.
    ASSERT_EQ(page->schools_grid->rowCount(), 2);
    EXPECT_EQ(cell_text(page->schools_grid, 0, 1), u("参赛单位"));
    EXPECT_EQ(cell_text(page->schools_grid, 1, 0), u("合计"));
    EXPECT_EQ(cell_text(page->schools_grid, 1, 8), "0");

    // With no unit chosen (the list was reloaded), the forms without a unit.
    page->load_designated_unit_list();
    page->category_list->setCurrentItem(page->category_list->topLevelItem(0));
    // Headings, the single form with an empty unit and the totals row. The forms of 甲 and 乙 stay
    // out.
    ASSERT_EQ(page->schools_grid->rowCount(), 3);
    EXPECT_EQ(cell_text(page->schools_grid, 1, 1), u("未选"));
}

TEST_F(DesignatedUnitsTest, WithTheServerGoneOnlyTheModifySaysItFailed) {
    unit(u("甲"), u("无"));
    page->enter_page();
    select_unit(u("甲"));
    // Only the page's connection is closed. admin stays open, so the last line can still count the
    // units.
    g_db.close();
    click(page->add_button);
    EXPECT_TRUE(seams.messages.empty());
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改失败!"));
    seams.messages.clear();
    click(page->delete_button);
    page->enter_page();
    // Entering the page empties the list even though nothing can be loaded, so no unit from before
    // remains to be chosen.
    EXPECT_EQ(page->unit_list->count(), 0);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(unit_count(), 1);
}

// After a delete the reloaded list has no unit chosen, whatever the focus
// does: the next 删除 asks nothing and deletes nothing.
TEST_F(DesignatedUnitsTest, AfterADeleteNoUnitIsChosenAndDeleteAgainDoesNothing) {
    unit(u("待删单位"), "");
    unit(u("待改单位"), "");
    page->enter_page();
    // The window has to be really on screen, because the test depends on mouse clicks and on focus
    // moving between widgets.
    page->resize(1024, 620);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // The row is looked up by name, so the test does not rely on the order of the list. This is a
    // click on the row, as a user chooses it, and not a call to setCurrentItem.
    ASSERT_TRUE(click_row(page->unit_list, int(row_texts(page->unit_list).indexOf(u("待删单位")))));
    EXPECT_EQ(page->name_edit->text(), u("待删单位"));
    click(page->delete_button);
    EXPECT_EQ(seams.questions.value(0), u("是否真的将‘待删单位’删除吗？"));
    EXPECT_EQ(seams.last_message(), u("删除成功"));
    EXPECT_EQ(row_texts(page->unit_list), QStringList({u("待改单位")}));

    // A Qt item view without a current item may make its first one current when it gets the focus.
    // That would quietly choose 待改单位, and the next delete would be aimed at it.
    page->unit_list->setFocus(Qt::TabFocusReason);
    page->delete_button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page->unit_list->currentItem(), nullptr);
    EXPECT_TRUE(page->name_edit->text().isEmpty());
    EXPECT_FALSE(page->name_edit->isReadOnly());
    click(page->delete_button);
    // Still the one question from the first delete, so the second click stopped before asking, and
    // 待改单位 is the unit that remains.
    EXPECT_EQ(seams.questions.size(), 1);
    EXPECT_EQ(unit_count(), 1);
}
