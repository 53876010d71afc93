#include "platform/db/session.h"
#include "support/private_server.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <unistd.h>

namespace {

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
// after the read timeout, like a lost connection, and the caller goes on;
// once it answers again, the next statement connects anew and succeeds,
// with the timeout still in force. The server is a private one of this
// test, since it is stopped.
TEST(ServerOutage, APausedServerFailsAfterTheTimeoutAndTheNextStatementSucceeds) {
    testing_support::PrivateServer server(QStringLiteral(QELVANT_TEST_BINARY_DIR "/hung-mariadb"));
    db::ConnectionSettings s = server.settings();
    s.io_timeout_seconds = 2;
    db::Session session;
    ASSERT_TRUE(session.connect(s)) << session.connect_error().toStdString() << server.output().toStdString();
    ASSERT_TRUE(session.query("select 1").ok());

    // Twice: the second pause shows the timeout kept over the new connection.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(server.pause()) << "the server did not stop";
        auto pending = std::async(std::launch::async, [&] { return session.query("select now()"); });
        // Far longer than the timeout: only a statement that never returns misses it.
        if (pending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            server.resume();  // lets the hung statement, and so this test, end
            FAIL() << "the statement on the stopped server did not return, round " << round;
        }
        db::Rows rows = pending.get();
        EXPECT_FALSE(rows.ok());
        EXPECT_TRUE(rows.connection_lost()) << rows.error().toStdString();

        server.resume();
        db::Rows again = session.query(db::Statement("select ? as n", {round}));
        ASSERT_TRUE(again.ok()) << again.error().toStdString();
        EXPECT_EQ(again.integer("n"), round);
    }
}

// A restart closes the connection while the program is idle: the next
// statement goes over a new one. Statements prepared before (the cache) are
// prepared again, since the server forgot them. While the server is down a
// statement fails at once, saying the server cannot be reached.
TEST(ServerOutage, ARestartedServerServesTheNextStatement) {
    testing_support::PrivateServer server(QStringLiteral(QELVANT_TEST_BINARY_DIR "/restarted-mariadb"));
    db::Session session;
    ASSERT_TRUE(session.connect(server.settings())) << session.connect_error().toStdString();
    const db::Statement cached("select ?+1 as n", {41});
    for (int i = 0; i < 3; ++i) ASSERT_EQ(session.query(cached).integer("n"), 42);

    ASSERT_TRUE(server.stop()) << server.output().toStdString();
    db::Outcome down = session.execute("do 1");
    EXPECT_FALSE(down.ok);
    EXPECT_TRUE(down.connection_lost);
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    db::Rows rows = session.query(cached);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    EXPECT_EQ(rows.integer("n"), 42);
    EXPECT_TRUE(session.is_connected());

    // Restarted while idle, with no statement in between.
    ASSERT_TRUE(server.stop() && server.start()) << server.output().toStdString();
    EXPECT_EQ(session.query(cached).integer("n"), 42);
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
