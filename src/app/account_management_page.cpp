/*
 * Fills a list with the accounts of type yhlx='1' and turns clicks into a new listing or a call to
 * the shared account_list helpers. Every listing goes through load_school_account_list, which
 * joins a condition and a fixed ORDER BY text to one select; entering, reloading, sorting and
 * searching differ only in what they pass to it. The constructor leaves the list empty, so
 * enter_page has to run before accounts appear. The sort direction lives in the static state and
 * outlasts a single page object.
 */
#include "app/account_management_page.h"

#include "app/account_list.h"
#include "app/user_form_dialog.h"
#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// The four columns a header click sorts by, with their ORDER BY texts.
struct SortColumn {
    // Compared with the index that the header click delivers, so it has to be a value of the
    // Column enum.
    int column;
    db::Sql ascending;
    db::Sql descending;
};
// A column without an entry here cannot be sorted by. Each text starts with a blank because it is
// added straight after the condition.
const SortColumn kSortColumns[] = {
    {AccountManagementPage::kName, " order by xm asc", " order by xm desc"},
    {AccountManagementPage::kWorkUnit, " order by gzdw asc", " order by gzdw desc"},
    {AccountManagementPage::kApplied, " order by sqrq asc", " order by sqrq desc"},
    {AccountManagementPage::kLastLogin, " order by dlrq asc", " order by dlrq desc"},
};

}  // namespace

// The reload callback captures this and is only stored here; the form calls it after a save, when
// the list exists.
AccountManagementPage::AccountManagementPage(QWidget* parent)
    : QWidget(parent), form_openers_(UserFormDialog::kSchoolAccounts, [this] { reload_school_account_list(); }, this) {
    setObjectName("AccountManagementPage");
    search_label = controls::label(this, "透明标签107", 8, 4, 70, 24, QStringLiteral("查找学校："));
    search_box = controls::place<QLineEdit>(this, "查找用户_编辑框4", 78, 4, 160, 24);
    search_box->setAccessibleName(search_label->text());
    search_button = controls::button(this, "超级按钮13", 244, 4, 60, 24, QStringLiteral("搜索"));
    add_button = controls::button(this, "增加用户_按钮3", 560, 4, 84, 24, QStringLiteral("增加用户"));
    modify_button = controls::button(this, "修改用户_按钮4", 650, 4, 84, 24, QStringLiteral("修改用户"));
    delete_button = controls::button(this, "删除用户_按钮5", 740, 4, 84, 24, QStringLiteral("删除用户"));
    audit_button = controls::button(this, "审核_按钮6", 830, 4, 84, 24, QStringLiteral("审核用户"));
    cancel_audit_button = controls::button(this, "取消审核_按钮7", 920, 4, 84, 24, QStringLiteral("取消审核"));
    // No row is selected yet, so there is neither an audit nor a withdrawal to offer until the
    // first choice.
    audit_button->setEnabled(false);
    cancel_audit_button->setEnabled(false);

    // The titles follow the Column enum, and the cells added in load_school_account_list follow
    // the same order. The user name must stay in column 1 and the audited flag in column 3, where
    // the account_list helpers look for them.
    account_list = controls::list_view(
        this, "用户管理_超级列表框5", 8, 32, 1004, 576,
        {QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("类型"), QStringLiteral("审核"),
         QStringLiteral("姓名"), QStringLiteral("任职单位"), QStringLiteral("单位地址"), QStringLiteral("单位电话"),
         QStringLiteral("个人电话"), QStringLiteral("E-MAIL"), QStringLiteral("QQ号码"), QStringLiteral("备注"),
         QStringLiteral("申请日期"), QStringLiteral("登录日期")});
    // One width per column, 14 in all. They add up to 1400 pixels, more than the 1004 of the list
    // itself.
    const int widths[kColumnCount] = {40, 80, 40, 40, 60, 200, 200, 100, 100, 150, 100, 50, 120, 120};
    for (int i = 0; i < kColumnCount; ++i) account_list->setColumnWidth(i, widths[i]);
    // FormOpeners starts with a null list, so this has to wait until list_view has built it.
    form_openers_.attach(account_list);
    // QHeaderView emits sectionClicked only while its sections are clickable; without this line no
    // click would sort.
    account_list->header()->setSectionsClickable(true);

    connect(account_list->header(), &QHeaderView::sectionClicked, this,
            &AccountManagementPage::on_school_account_header_clicked);
    controls::on_choice(account_list, [this] { on_school_account_selected(); });
    connect(account_list, &QTreeWidget::itemDoubleClicked, this,
            &AccountManagementPage::on_school_account_double_clicked);
    connect(add_button, &QPushButton::clicked, this, &AccountManagementPage::on_add_school_account_clicked);
    connect(modify_button, &QPushButton::clicked, this, &AccountManagementPage::on_modify_school_account_clicked);
    connect(delete_button, &QPushButton::clicked, this, &AccountManagementPage::on_delete_school_account_clicked);
    connect(audit_button, &QPushButton::clicked, this, &AccountManagementPage::on_audit_school_account_clicked);
    connect(cancel_audit_button, &QPushButton::clicked, this,
            &AccountManagementPage::on_cancel_audit_school_account_clicked);
    connect(search_button, &QPushButton::clicked, this, &AccountManagementPage::on_search_school_account_clicked);
}

// The sort direction is not reset here. If the last sort was descending, the next header click
// after entering sorts ascending.
void AccountManagementPage::enter_page() {
    search_box->clear();
    load_school_account_list(db::Condition(), kDefaultOrder);
}

void AccountManagementPage::load_school_account_list(const db::Condition& condition, const db::Sql& order_by) {
    // Refilling is no choice of the user: the audit buttons keep their state
    // until a row is chosen.
    QSignalBlocker quiet(account_list);
    // Cleared before the query runs, so a search that finds no account leaves an empty list and
    // not the former rows.
    account_list->clear();
    // Every column the list shows; the password is not read.
    db::Statement select(
        "select yhm,yhlx,sfsh,xm,gzdw,dwdz,dwdh,lxdh,dzyj,qq,bz,sqrq,dlrq from wq_yhb where yhlx='1' and ");
    // The select ends in "and ", so the condition has to supply a complete predicate, the
    // default-constructed one included. The order text must come last.
    select.add(condition).add(order_by);
    db::Rows rows = g_db.query(select);
    for (const db::Row& r : rows) {
        // A school that never logged in has no login date to show.
        QString last_login = model::format_date_cn(r.date_time("dlrq"));
        // Only the login date is blanked this way; the application date shows whatever
        // format_date_cn returns.
        if (last_login == model::kNullDateCn) last_login.clear();
        // The number counts the rows of this listing from 1 (index 0 shows "1"). It is no key of
        // the account and changes with the order.
        controls::add_row(account_list,
                          {QString::number(r.index() + 1), r.text("yhm"), r.text("yhlx"), r.text("sfsh"), r.text("xm"),
                           r.text("gzdw"), r.text("dwdz"), r.text("dwdh"), r.text("lxdh"), r.text("dzyj"),
                           r.text("qq"), r.text("bz"), model::format_date_cn(r.date_time("sqrq")), last_login});
    }
}

// Runs after a saved form and after a deletion. A sort or search in effect is given up, though the
// search text stays in its box.
void AccountManagementPage::reload_school_account_list() { load_school_account_list(db::Condition(), kDefaultOrder); }

// The flag is shared by all columns. It starts at 0, so the first click of a run gives 1 and sorts
// descending; a second click gives 0 and sorts ascending, even on another column. A click on the
// number column also flips it but loads nothing.
void AccountManagementPage::on_school_account_header_clicked(int column) {
    // Every click flips the direction, sorting or not.
    state.g_account_sort_descending = state.g_account_sort_descending == 0 ? 1 : 0;
    for (const SortColumn& s : kSortColumns) {
        if (s.column != column) continue;
        // A sort lists every school account: the search is dropped.
        load_school_account_list(db::Condition(), state.g_account_sort_descending == 1 ? s.descending : s.ascending);
        return;
    }
}

void AccountManagementPage::on_school_account_selected() {
    // The member account_list has the same name as the namespace. Before "::" C++ looks only for
    // namespaces and types, so the qualified name still finds the helper, while the argument is
    // the list widget.
    account_list::follow_audit_flag(account_list, audit_button, cancel_audit_button);
}


void AccountManagementPage::on_add_school_account_clicked() { form_openers_.add(); }

void AccountManagementPage::on_modify_school_account_clicked() { form_openers_.modify(); }

void AccountManagementPage::on_school_account_double_clicked() { form_openers_.double_clicked(); }

void AccountManagementPage::on_delete_school_account_clicked() {
    // On false the list is not reloaded, so the order, search and selection on screen stay.
    if (account_list::delete_selected_account(account_list, this)) reload_school_account_list();
}

void AccountManagementPage::on_audit_school_account_clicked() {
    // The row is not moved: an account just audited keeps its place among the unaudited ones until
    // the next listing sorts it by sfsh again.
    account_list::set_audit_flag(account_list, model::yes_no::kYes, QStringLiteral("请先选择需要审核的用户!"),
                                 QStringLiteral("，已审核。"), this);
}

void AccountManagementPage::on_cancel_audit_school_account_clicked() {
    account_list::set_audit_flag(account_list, model::yes_no::kNo, QStringLiteral("请先选择需要取消审核的用户!"),
                                 QStringLiteral("，已取消审核。"), this);
}

void AccountManagementPage::on_search_school_account_clicked() {
    // Matches the work unit column gzdw, not the login name. The text is passed on untrimmed, and
    // the result is in the default order even if a header sort was showing.
    load_school_account_list(db::Condition::contains("gzdw", search_box->text()), kDefaultOrder);
}
