/*
 * Runs a local listener on its own thread and pairs each client that connects with a new
 * connection to the server, passing bytes both ways after half the delay. The constructor returns
 * only once the listener is up or has failed, so the path can be read afterwards without a lock.
 * The delay and the round-trip count are shared between the threads while it runs, hence the
 * atomics. Each chunk gets its due time on arrival, and one timer per connection wakes for the
 * earliest.
 */
#include "bench/relay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>

namespace bench {

struct Relay::Impl {
    std::atomic<int> delay_ms{0};  // each direction holds a chunk for half of it
    std::atomic<unsigned long long> round_trips{0};
    QThread thread;
    QObject* home = nullptr;  // lives on the thread; owns the listener and the pipes
    QString path;
};

namespace {

// One client connection to the server, each chunk held back in each
// direction and passed on in order.
class Pipe : public QObject {
public:
    Pipe(QObject* parent, QLocalSocket* client, const QString& server_socket, Relay::Impl* relay)
        : QObject(parent), client_(client), server_(new QLocalSocket(this)), relay_(relay) {
        client_->setParent(this);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
        connect(client_, &QLocalSocket::readyRead, this, [this] {
            // A request may arrive in several chunks; only the first one after a server chunk
            // counts. The sequence client, client, server, client makes two.
            if (!client_waits_) ++relay_->round_trips;
            client_waits_ = true;
            queue(to_server_, client_->readAll());
        });
        connect(server_, &QLocalSocket::readyRead, this, [this] {
            client_waits_ = false;
            queue(to_client_, server_->readAll());
        });
        connect(client_, &QLocalSocket::disconnected, this, [this] { server_->disconnectFromServer(); });
        connect(server_, &QLocalSocket::disconnected, this, [this] {
            client_->disconnectFromServer();
            deleteLater();
        });
        // The connect itself: the client waits for the server's greeting.
        ++relay_->round_trips;
        server_->connectToServer(server_socket);
        server_->waitForConnected(5000);
    }

private:
    struct Chunk {
        QDeadlineTimer due;
        QByteArray bytes;
    };
    void queue(std::deque<Chunk>& q, QByteArray bytes) {
        // Half the delay in microseconds is delay_ms * 500, so an odd delay loses nothing: 5 ms
        // gives 2,500. A queued chunk keeps its due time when the delay is changed later.
        q.push_back({QDeadlineTimer(std::chrono::microseconds(relay_->delay_ms.load() * 500), Qt::PreciseTimer),
                      std::move(bytes)});
        flush();
    }
    void flush() {
        auto send = [](std::deque<Chunk>& q, QLocalSocket* to) {
            // Only the front is tested, so a chunk queued after the delay was lowered still waits
            // behind an earlier one and the byte order holds.
            while (!q.empty() && q.front().due.hasExpired()) {
                to->write(q.front().bytes);
                to->flush();
                q.pop_front();
            }
        };
        send(to_server_, server_);
        send(to_client_, client_);
        qint64 next = -1;
        for (const auto* q : {&to_server_, &to_client_})
            if (!q->empty()) {
                const qint64 left = std::max<qint64>(q->front().due.remainingTime(), 0);
                next = next < 0 ? left : std::min(next, left);
            }
        if (next >= 0) timer_.start(int(next));
    }

    QLocalSocket* client_;
    QLocalSocket* server_;
    Relay::Impl* relay_;
    QTimer timer_;
    bool client_waits_ = false;  // the client has spoken since the server last answered
    std::deque<Chunk> to_server_, to_client_;
};

}  // namespace

Relay::Relay(const QString& server_socket, int delay_ms) : d_(std::make_unique<Impl>()) {
    set_delay_ms(delay_ms);
    // The thread is started before the blocking call below, which waits for its event loop to run
    // the lambda.
    d_->thread.start();
    d_->home = new QObject;
    d_->home->moveToThread(&d_->thread);
    const QString path = server_socket + QStringLiteral(".relay%1").arg(QCoreApplication::applicationPid());
    QMetaObject::invokeMethod(
        d_->home,
        [this, path, server_socket] {
            auto* listener = new QLocalServer(d_->home);
            QLocalServer::removeServer(path);
            if (!listener->listen(path)) return;
            d_->path = listener->fullServerName();
            QObject::connect(listener, &QLocalServer::newConnection, d_->home, [this, listener, server_socket] {
                while (QLocalSocket* c = listener->nextPendingConnection())
                    new Pipe(d_->home, c, server_socket, d_.get());
            });
        },
        Qt::BlockingQueuedConnection);
}

Relay::~Relay() {
    // The sockets and timers belong to the relay's thread, so they are deleted there while its
    // event loop still runs. Quit and wait follow, since a QThread must not be destroyed while
    // running.
    QMetaObject::invokeMethod(d_->home, [this] { delete d_->home; }, Qt::BlockingQueuedConnection);
    d_->thread.quit();
    d_->thread.wait();
}

QString Relay::socket() const { return d_->path; }
void Relay::set_delay_ms(int delay_ms) { d_->delay_ms = delay_ms; }
int Relay::delay_ms() const { return d_->delay_ms; }
unsigned long long Relay::round_trips() const { return d_->round_trips.load(); }

}  // namespace bench
