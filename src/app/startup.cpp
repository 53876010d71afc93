/*
 * Connects to the server and fills the global login state from one batch of queries. run_startup
 * clears g_startup_read before it connects, so a failed connection leaves it false.
 * read_server_values needs an open connection and hands back what the login dialog shows.
 */
#include "app/startup.h"

#include "model/login_state.h"
#include "platform/ui/seams.h"

StartupResult run_startup(QWidget* parent) {
    g_program_version = model::kProgramVersion;
    g_startup_read = false;
    if (!g_db.connect(g_connection_settings.database)) return {};
    return read_server_values(parent);
}

StartupResult read_server_values(QWidget* parent) {
    StartupResult result;
    // None of these depends on another's result: they share one round trip.
    std::vector<db::Rows> read = g_db.query_together({
        "set names 'gbk' ",
        "select now()",
        "select * from wq_bbb",
        "select * from wq_qxsz where ID='123456'",
        "select bt from wq_xxb order by xh asc",
    });
    // A lost connection returns before a global is written, with connected still false.
    for (const db::Rows& rows : read)
        if (rows.connection_lost()) return result;
    result.connected = true;
    g_startup_read = true;

    // Results are taken by position in the list above, where read[0] belongs to "set names"; a
    // query inserted there shifts these indexes.
    if (const db::Rows& now = read[1]; now.ok() && now.row_count() > 0) g_server_now = now.date_time("now()");

    if (const db::Rows& version = read[2]; version.ok()) {
        g_server_version = version.text("bbh");
        g_download_url = version.text("xzdz");
        // Any difference counts, not just a higher server version.
        if (g_program_version != g_server_version) {
            ui::show_message(QStringLiteral("当前Qelvant已有更新，请重新至协会网站下载后使用！"), ui::Icon::None, parent);
            ui::open_web_address(g_download_url);
            ui::end_program(0);
            result.outdated = true;
            return result;
        }
    }

    if (const db::Rows& settings = read[3]; settings.ok()) {
        // With no settings row the globals keep their earlier values, and the settings still count
        // as read.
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
    result.notice_titles = read[4];
    return result;
}
