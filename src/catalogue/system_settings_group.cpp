/*
 * Builds a settings box at fixed pixel positions, fills it from a single row of wq_qxsz and writes
 * that row back. The constructor creates the controls and connects the save button but reads no
 * data, so load_system_settings has to run before the box shows stored values. The controls are
 * the only state between a load and a save: the save binds whatever they hold at the click. A new
 * setting therefore needs a control, a line in the load, and both a column and a bound value in
 * the save.
 */
#include "catalogue/system_settings_group.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using controls::label;
using controls::place;

namespace {

// A label, then a small box holding the two radios "开" and "关".
std::pair<QRadioButton*, QRadioButton*> switch_radios(QWidget* box, const QString& label_name, const QString& caption,
                                                      int label_x, int label_y, const QString& group_name, int x,
                                                      int y, const QString& on_name, const QString& off_name) {
    // The caption also prefixes each radio's accessible name, giving for example "用户名登录开启：开";
    // without it the radios of both switches would be announced alike as "开" and "关".
    label(box, label_name, label_x, label_y, 100, 18, caption);
    // Qt makes radios exclusive among siblings of one parent. Each pair gets its own group box for
    // that reason; placed directly on the outer box, choosing a login radio would clear the signup
    // choice.
    auto* group = place<QGroupBox>(box, group_name, x, y, 120, 30);
    group->setAccessibleName(caption);
    auto* on = place<QRadioButton>(group, on_name, 8, 8, 50, 18);
    on->setText(QStringLiteral("开"));
    on->setAccessibleName(caption + QStringLiteral("开"));
    auto* off = place<QRadioButton>(group, off_name, 62, 8, 50, 18);
    off->setText(QStringLiteral("关"));
    off->setAccessibleName(caption + QStringLiteral("关"));
    // The "on" radio comes first; callers unpack the pair by position.
    return {on, off};
}

}  // namespace

SystemSettingsGroup::SystemSettingsGroup(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("分组框9"));
    setTitle(QStringLiteral("系统设置"));

    label(this, QStringLiteral("标签41"), 8, 17, 93, 18, QStringLiteral("登录窗口标题："));
    title_edit = place<QLineEdit>(this, QStringLiteral("编辑框54"), 101, 15, 248, 22);
    title_edit->setAccessibleName(QStringLiteral("登录窗口标题："));
    label(this, QStringLiteral("透明标签84"), 8, 44, 93, 18, QStringLiteral("报名开启时间："));
    open_date = place<ui::NullableDateTimeEdit>(this, QStringLiteral("日期框1"), 101, 42, 112, 22);
    open_date->setAccessibleName(QStringLiteral("报名开启时间："));
    label(this, QStringLiteral("标签46"), 217, 44, 18, 18, QStringLiteral("至"));
    close_date = place<ui::NullableDateTimeEdit>(this, QStringLiteral("日期框2"), 238, 42, 112, 22);
    close_date->setAccessibleName(QStringLiteral("至"));
    std::tie(signup_on, signup_off) =
        switch_radios(this, QStringLiteral("标签45"), QStringLiteral("用户名申请开启："), 10, 75,
                      QStringLiteral("分组框14"), 110, 63, QStringLiteral("单选框16"), QStringLiteral("单选框17"));
    // The numbers in the object names do not follow the layout: the upper pair (signup) is 单选框16
    // and 单选框17 inside 分组框14, this lower one is 单选框14 and 单选框15 inside 分组框15.
    std::tie(login_on, login_off) =
        switch_radios(this, QStringLiteral("标签44"), QStringLiteral("用户名登录开启："), 10, 105,
                      QStringLiteral("分组框15"), 110, 96, QStringLiteral("单选框14"), QStringLiteral("单选框15"));

    // Makes one label and edit of the right-hand column. The label starts at 513 and is 194 wide,
    // so it ends at 707, where the edit begins; it sits 2 pixels lower than the edit, at 17 for y
    // = 15.
    auto right = [&](const QString& label_name, const QString& caption, const QString& name, int y, int w) {
        label(this, label_name, 513, y + 2, 194, 18, caption);
        auto* edit = place<QLineEdit>(this, name, 707, y, w, 22);
        edit->setAccessibleName(caption);
        return edit;
    };
    max_participants_edit = right(QStringLiteral("标签43"), QStringLiteral("模型单个类别最大报名人数："),
                                  QStringLiteral("编辑框50"), 15, 120);
    max_entries_edit = right(QStringLiteral("标签42"), QStringLiteral("模型单个类别个人最多报名人次项："),
                             QStringLiteral("编辑框53"), 44, 120);
    publication_url_edit =
        right(QStringLiteral("透明标签106"), QStringLiteral("成绩公布网址："), QStringLiteral("编辑框48"), 72, 285);

    save_button = controls::button(this, QStringLiteral("按钮24"), 417, 246, 75, 26, QStringLiteral("修改"));
    restore_button = controls::button(this, QStringLiteral("按钮25"), 499, 246, 75, 26, QStringLiteral("还原"));
    connect(save_button, &QPushButton::clicked, this, &SystemSettingsGroup::on_save_system_settings_clicked);
}

// Only the radio that is to be on gets set for each switch, since its sibling in the same group
// box then clears itself. A stored text that is_yes does not accept selects "关".
void SystemSettingsGroup::load_system_settings() {
    db::Rows settings = g_db.query("select * from wq_qxsz where ID='123456'");
    if (!settings.ok() || settings.row_count() == 0) return;
    title_edit->setText(settings.text("ckbt"));
    open_date->set_value(settings.date_time("bmkqsj"));
    close_date->set_value(settings.date_time("bmgbsj"));
    (model::yes_no::is_yes(settings.text("yhsq")) ? signup_on : signup_off)->setChecked(true);
    (model::yes_no::is_yes(settings.text("yhdl")) ? login_on : login_off)->setChecked(true);
    // The two limits are shown as text and turned back into numbers by the save, so a stored 12
    // appears as "12" and is written as 12 again.
    max_participants_edit->setText(QString::number(settings.integer("mxbmrs")));
    max_entries_edit->setText(QString::number(settings.integer("bmrcx")));
    publication_url_edit->setText(settings.text("bz"));
}

void SystemSettingsGroup::on_save_system_settings_clicked() {
    // No value is checked: numbers are read as far as they are numbers
    // ("12.7" is 12, "abc" 0) and bound as numbers.
    const QString signup = model::yes_no::from_bool(!signup_off->isChecked());
    // As with the signup switch above, the "off" radio is read and negated, so a pair in which
    // neither radio is checked is saved as on.
    const QString login = model::yes_no::from_bool(!login_off->isChecked());
    const QString title = title_edit->text(), url = publication_url_edit->text();
    // Only the two free texts go through this check; the other bound values are dates, numbers and
    // the two switch codes. A non-empty answer is the message for the user, and nothing is written
    // then.
    QString refusal = db::gbk_refusal({title, url});
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    // The values are bound by position: eight placeholders, eight values, in the order of the set
    // list. The signup and login switches are both texts, so swapping them would raise no error
    // and store each under the other's column.
    db::Outcome saved = g_db.execute(db::Statement(
        "update wq_qxsz set ckbt=?,bmkqsj=?,bmgbsj=?,yhsq=?,yhdl=?,mxbmrs=?,bmrcx=?,bz=? where ID='123456'",
        {title, open_date->bound_value(), close_date->bound_value(), signup, login,
         db::Rows::to_integer(max_participants_edit->text()), db::Rows::to_integer(max_entries_edit->text()), url}));
    // An update that matched no row saved nothing.
    if (saved.ok && saved.affected_rows > 0) ui::show_message(QStringLiteral("修改成功"), ui::Icon::None, this);
    else if (saved.connection_lost) ui::show_unreachable_server(this);
}
