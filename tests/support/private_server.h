#pragma once

#include "platform/db/session.h"

#include <QString>

#include <sys/types.h>

namespace testing_support {

// A MariaDB server of one test's own (scripts/private-mariadb.sh), for tests
// that stop, pause or restart a server: the suite's shared server serves
// other tests meanwhile and is never touched. Stopped (and continued, when
// paused) on destruction.
class PrivateServer {
public:
    // The data directory lives under `dir`; the server starts at once.
    explicit PrivateServer(const QString& dir);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool start();
    bool stop();
    // Stops every thread of the server (SIGSTOP) and waits until the kernel
    // shows them stopped, so that nothing sent afterwards is answered.
    bool pause();
    void resume();  // SIGCONT

    // The server's administrator over its socket, without a database.
    db::ConnectionSettings settings() const;
    // The output of the last start or stop, for a failure message.
    const QString& output() const { return output_; }

private:
    QString dir_;
    pid_t pid_ = 0;
    bool paused_ = false;
    QString output_;
};

}  // namespace testing_support
