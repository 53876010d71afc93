#include "app/startup.h"

#include "app/login_dialog.h"
#include "app/notices.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

void on_login_dialog_created(LoginDialog& dialog) {
    g_program_version = model::kProgramVersion;

    bool connected = g_db.connect(g_connection_settings.database);
    dialog.status_label->setText(connected ? QStringLiteral("网站服务器连接成功！")
                                           : QStringLiteral("网站服务器连接失败！"));
    g_db.execute("set names 'gbk' ");
    dialog.keep_alive_timer->setInterval(120000);
    dialog.keep_alive_timer->start();

    if (db::Rows now = g_db.query("select now()"); now.ok() && now.row_count() > 0)
        g_server_now = now.date_time("now()");

    if (db::Rows version = g_db.query("select * from wq_bbb"); version.ok()) {
        g_server_version = version.text("bbh");
        g_download_url = version.text("xzdz");
        if (g_program_version != g_server_version) {
            ui::show_message(QStringLiteral("当前Qelvant已有更新，请重新至协会网站下载后使用！"), ui::Icon::None, &dialog);
            ui::open_web_address(g_download_url);
            ui::end_program(0);
            return;
        }
    }

    dialog.user_type_combo->setCurrentIndex(0);

    if (db::Rows settings = g_db.query("select * from wq_qxsz where ID='123456'"); settings.ok()) {
        if (settings.row_count() > 0) {
            g_title_prefix = settings.text("ckbt");
            g_reg_open_time = settings.date_time("bmkqsj");
            g_reg_close_time = settings.date_time("bmgbsj");
            g_signup_open = settings.text("yhsq");
            g_login_open = settings.text("yhdl");
            g_max_participants = settings.integer("mxbmrs");
            g_publication_url = settings.text("bz");
        }
        dialog.setWindowTitle(g_title_prefix + QStringLiteral("竞赛系统") + g_program_version);
        dialog.heading1->setText(g_title_prefix);
    }

    dialog.load_login_notice_titles();
}
