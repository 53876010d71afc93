#include "app/startup.h"

#include "model/login_state.h"
#include "platform/ui/seams.h"

StartupResult run_startup(QWidget* parent) {
    StartupResult result;
    g_program_version = model::kProgramVersion;

    result.connected = g_db.connect(g_connection_settings.database);
    g_db.execute("set names 'gbk' ");

    if (db::Rows now = g_db.query("select now()"); now.ok() && now.row_count() > 0)
        g_server_now = now.date_time("now()");

    if (db::Rows version = g_db.query("select * from wq_bbb"); version.ok()) {
        g_server_version = version.text("bbh");
        g_download_url = version.text("xzdz");
        if (g_program_version != g_server_version) {
            ui::show_message(QStringLiteral("当前Qelvant已有更新，请重新至协会网站下载后使用！"), ui::Icon::None, parent);
            ui::open_web_address(g_download_url);
            ui::end_program(0);
            result.outdated = true;
            return result;
        }
    }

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
        result.settings_read = true;
    }
    return result;
}
