#pragma once

#include "platform/db/session.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace testing_support {

// The server's id of a session's connection: what the server's lists of
// transactions and lock waits name it by.
inline qint64 connection_id(db::Session& session) {
    return session.query("select connection_id() as id").integer("id");
}

// Another client of the server, on a thread of its own, for what one client's
// statements do while another holds locks. It opens a transaction and runs its
// first statements, which take the locks; the constructor returns once they
// have run. It then holds its locks until the watched connection waits for a
// lock (the server lists that connection's transaction in LOCK WAIT), or until
// the test releases it, or for at most 30 s; then it runs its last statements
// and commits.
//   RivalClient rival(settings, connection_id(g_db), {{lock}, {write}});
//   click(save);            // waits for the rival, then sees its write
//   EXPECT_TRUE(rival.saw_wait());
class RivalClient {
public:
    struct Script {
        std::vector<db::Statement> first;  // run at once: they take the locks
        std::vector<db::Statement> last;   // run once the hold ends, before the commit
    };

    RivalClient(const db::ConnectionSettings& settings, qint64 watched, Script script)
        : settings_(settings), watched_(watched), script_(std::move(script)) {
        std::promise<void> started;
        std::future<void> ready = started.get_future();
        thread_ = std::thread([this, &started] { run(started); });
        ready.wait();
    }
    ~RivalClient() { finish(); }
    RivalClient(const RivalClient&) = delete;
    RivalClient& operator=(const RivalClient&) = delete;

    // Ends the hold (when it has not ended yet), lets the rival commit and
    // waits for it.
    void finish() {
        released_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Whether the watched connection waited for a lock while the rival held it.
    bool saw_wait() const { return saw_wait_; }
    // Whether the rival still holds its locks: it has not committed yet.
    bool holding() const { return holding_; }
    // Whether every statement of the rival, its commit included, succeeded.
    bool ok() const { return ok_; }

private:
    void run(std::promise<void>& started) {
        db::Session session;
        bool ok = session.connect(settings_) && session.execute("start transaction").ok;
        for (const db::Statement& s : script_.first) ok = ok && session.query(s).ok();
        holding_ = true;
        started.set_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ok && !released_ && std::chrono::steady_clock::now() < deadline) {
            // The server refreshes its list of transactions only when no one
            // read it for 100 ms; faster polling, or two tests polling at once
            // at a shorter period, would keep reading a stale list. The first
            // read waits too: a list read by the previous rival just now may
            // still show this connection waiting for that rival.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            db::Rows waits = session.query(db::Statement(
                "select count(*) as n from information_schema.innodb_trx where trx_state='LOCK WAIT' and "
                "trx_mysql_thread_id=?",
                {watched_}));
            if (waits.ok() && waits.integer("n") > 0) {
                saw_wait_ = true;
                break;
            }
        }
        for (const db::Statement& s : script_.last) ok = ok && session.query(s).ok();
        holding_ = false;
        ok_ = session.execute("commit").ok && ok;
    }

    db::ConnectionSettings settings_;
    qint64 watched_;
    Script script_;
    std::thread thread_;
    std::atomic<bool> released_{false}, saw_wait_{false}, holding_{false}, ok_{false};
};

// Runs act while another client holds, uncommitted, what its statements
// wrote, and lets it commit once act waits for it. True when act waited and
// the other client committed.
inline bool waits_for_rival(const db::ConnectionSettings& settings, db::Session& watched,
                            std::vector<db::Statement> statements, const std::function<void()>& act) {
    RivalClient rival(settings, connection_id(watched), {std::move(statements), {}});
    act();
    const bool waited = rival.saw_wait();
    rival.finish();
    return waited && rival.ok();
}

}  // namespace testing_support
