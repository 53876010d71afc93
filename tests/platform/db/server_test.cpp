#include "platform/db/session.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <unistd.h>

namespace {

QString script() { return QStringLiteral(QELVANT_SOURCE_DIR "/scripts/private-mariadb.sh"); }

int run(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return -1;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

}  // namespace

// A server that stops answering (stopped, not dead) makes a statement fail
// after the read timeout, like a lost connection; the caller goes on. The
// server is a private one of this test, since it is stopped.
TEST(HungServer, StatementFailsAfterTheTimeoutInsteadOfHanging) {
    const QString dir = QStringLiteral(QELVANT_TEST_BINARY_DIR "/hung-mariadb");
    QString out;
    ASSERT_EQ(run(script(), {"start", dir}, &out), 0) << out.toStdString();
    pid_t server = pid_t(read_text(dir + "/mysqld.pid").toInt());
    ASSERT_GT(server, 0);
    struct Resume {
        pid_t pid;
        QString dir;
        ~Resume() {
            ::kill(pid, SIGCONT);
            run(script(), {"stop", dir});
        }
    } resume{server, dir};

    db::ConnectionSettings s = testing_support::server_settings();
    s.socket = dir + "/mysqld.sock";
    s.io_timeout_seconds = 2;
    db::Session session;
    ASSERT_TRUE(session.connect(s)) << session.connect_error().toStdString();
    ASSERT_TRUE(session.query("select 1").ok());

    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    // kill() returns before the server's threads have stopped; a statement sent
    // in that moment could still be answered. Wait until the kernel shows every
    // thread stopped ("T" after the command name in its stat line).
    auto all_threads_stopped = [&] {
        const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(server)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            const QString stat = read_text(QStringLiteral("/proc/%1/task/%2/stat").arg(server).arg(task));
            const int after_name = int(stat.lastIndexOf(')'));
            if (after_name <= 0 || stat.mid(after_name + 2, 1) != "T") return false;
        }
        return !tasks.isEmpty();
    };
    bool stopped = false;
    for (int i = 0; i < 500 && !(stopped = all_threads_stopped()); ++i) ::usleep(10000);
    ASSERT_TRUE(stopped) << "the server did not stop";
    auto pending = std::async(std::launch::async, [&] { return session.query("select now()"); });
    // Far longer than the timeout: only a statement that never returns misses it.
    if (pending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ::kill(server, SIGCONT);  // lets the hung statement, and so this test, end
        FAIL() << "the statement on the stopped server did not return";
    }
    db::Rows rows = pending.get();
    EXPECT_FALSE(rows.ok());
    EXPECT_FALSE(rows.error().isEmpty());
    // The program goes on: later statements fail as on a lost connection.
    EXPECT_FALSE(session.execute("do 1").ok);

    ::kill(server, SIGCONT);
    db::Session again;
    s.io_timeout_seconds = 60;
    ASSERT_TRUE(again.connect(s)) << again.connect_error().toStdString();
    EXPECT_TRUE(again.query("select 1").ok());
}

// Another user of the machine can reach the test server neither as root over
// TCP nor through the socket; the owner reaches it through the socket.
TEST(ServerAccess, AnotherLocalUserCannotBecomeRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "making a second local user needs root";
    const QString dir = QStringLiteral(QELVANT_TEST_DB_DIR);
    const QString port = read_text(dir + "/port"), sock = dir + "/mysqld.sock";
    ASSERT_FALSE(port.isEmpty());
    const QString probe = QString("qprobe%1").arg(getpid());
    QString out;
    ASSERT_EQ(run("useradd", {"--no-create-home", "--shell", "/bin/sh", probe}, &out), 0) << out.toStdString();
    struct Remove {
        QString name;
        ~Remove() { run("userdel", {name}); }
    } remove{probe};

    const QString owner = testing_support::server_settings().user;
    auto client = [&](const QStringList& how) {
        return QStringList{"--no-defaults"} + how + QStringList{"-N", "-e", "select current_user()"};
    };
    const QStringList tcp{"--protocol=tcp", "-h127.0.0.1", "-P" + port};
    const QStringList socket{"--socket=" + sock};

    ASSERT_EQ(run("mariadb", client(socket + QStringList{"-u" + owner}), &out), 0) << out.toStdString();

    struct Case {
        const char* what;
        QStringList args;
    } cases[] = {
        {"root over TCP", tcp + QStringList{"-uroot"}},
        {"root over TCP, empty password", tcp + QStringList{"-uroot", "--password="}},
        {"the owner's account over TCP", tcp + QStringList{"-u" + owner}},
        {"root over the socket", socket + QStringList{"-uroot"}},
        {"the owner's account over the socket", socket + QStringList{"-u" + owner}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(run("runuser", QStringList{"-u", probe, "--", "mariadb"} + client(c.args), &out), 0)
            << c.what << ": " << out.toStdString();
    }
    // The owner cannot use root over TCP either: only accounts with a password
    // are reachable there.
    EXPECT_NE(run("mariadb", client(tcp + QStringList{"-uroot"}), &out), 0) << out.toStdString();
}
