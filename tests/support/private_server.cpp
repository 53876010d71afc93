/*
 * Starts and stops a MariaDB server by running a shell script, and freezes and wakes it with
 * signals sent to the process id that start() reads from the pid file. The constructor ignores the
 * result of start(), so a failed start shows in output() and in pause() returning false.
 */
#include "support/private_server.h"

#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace testing_support {

namespace {

QString script() { return QStringLiteral(QELVANT_SOURCE_DIR "/scripts/private-mariadb.sh"); }

// Gives the script's exit code, or -1 when it does not start, crashes or takes over 120 seconds.
// Without a start or a finish, the output keeps its old text.
int run(const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(script(), args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return -1;
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

}  // namespace

PrivateServer::PrivateServer(const QString& dir) : dir_(dir) { start(); }

PrivateServer::~PrivateServer() {
    // A stopped process cannot act on a request to shut down, so it is continued first.
    resume();
    stop();
}

bool PrivateServer::start() {
    if (run({"start", dir_}, &output_) != 0) return false;
    // A missing or unreadable pid file gives 0, which counts as a failed start.
    pid_ = pid_t(read_text(dir_ + "/mysqld.pid").toInt());
    return pid_ > 0;
}

bool PrivateServer::stop() {
    const bool stopped = run({"stop", dir_}, &output_) == 0;
    pid_ = 0;
    return stopped;
}

bool PrivateServer::pause() {
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) return false;
    // Set before the wait, so that resume() continues the server even when the wait below gives
    // up.
    paused_ = true;
    // kill() returns before the server's threads have stopped; a statement
    // sent in that moment could still be answered. Wait until every thread
    // shows "T" after the command name in its stat line.
    auto all_stopped = [&] {
        const QStringList tasks =
            QDir(QStringLiteral("/proc/%1/task").arg(pid_)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            const QString stat = read_text(QStringLiteral("/proc/%1/task/%2/stat").arg(pid_).arg(task));
            // The command name may itself contain a bracket, so the last one counts. In "12
            // (mysqld) T" it is at 10 and the state at 12.
            const int after_name = int(stat.lastIndexOf(')'));
            if (after_name <= 0 || stat.mid(after_name + 2, 1) != "T") return false;
        }
        // No threads listed means the process is gone, not stopped.
        return !tasks.isEmpty();
    };
    // At most 500 rounds of 10 ms, about 5 seconds.
    for (int i = 0; i < 500; ++i) {
        if (all_stopped()) return true;
        ::usleep(10000);
    }
    return false;
}

void PrivateServer::resume() {
    if (paused_ && pid_ > 0) ::kill(pid_, SIGCONT);
    paused_ = false;
}

db::ConnectionSettings PrivateServer::settings() const {
    db::ConnectionSettings s = server_settings();
    s.socket = dir_ + "/mysqld.sock";
    return s;
}

}  // namespace testing_support
