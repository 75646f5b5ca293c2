#pragma once
// What the broker tests share: a mosquitto broker of their own on a free
// loopback port (with a WebSocket listener when the tests run in a private
// network namespace, see in-private-network), a subscriber on libmosquitto,
// and a viewer that follows the topics by the viewers' rules.

#include <QByteArray>
#include <atomic>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <mosquitto.h>
#include <map>
#include <mutex>
#include <set>
#include <signal.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace broker_test {

constexpr int WaitMs = 20000;

inline quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline bool InPrivateNetwork() { return qEnvironmentVariableIsSet("GLIDEPANE_PRIVATE_NETWORK"); }

// Listening sockets in this network namespace, on one of ports, bound to
// anything but loopback: "ADDRESS:PORT" for each.
inline QStringList ExposedListeners(const std::set<quint16>& ports)
{
    QStringList exposed;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 4 || fields[3] != "0A")
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            const quint16 port = static_cast<quint16>(local.value(1).toUInt(nullptr, 16));
            if (!ports.count(port))
                continue;
            const QByteArray address = local.value(0);
            const bool loopback = address.endsWith("7F") && address.size() == 8 ? true
                                  : address == "00000000000000000000000001000000";
            if (!loopback)
                exposed << QString::fromLatin1(address) + QLatin1Char(':') + QString::number(port);
        }
    }
    return exposed;
}

// A mosquitto broker of the test's own. Nothing is kept across a restart
// (no persistence): retained messages are gone, as on a broker that crashed.
class Broker {
public:
    struct Options {
        QString certFile, keyFile; // TLS when set
        QString passwordFile;      // no anonymous clients when set
    };

    explicit Broker(const QString& folder, Options options = {}) : folder_(folder), options_(std::move(options))
    {
        port_ = FreePort();
        while (InPrivateNetwork() && (wsPort_ == 0 || wsPort_ == port_))
            wsPort_ = FreePort();
    }
    ~Broker() { kill(); }

    quint16 port() const { return port_; }

    // Empty when it runs and listens on loopback only; otherwise why not.
    QString start()
    {
        QString config = QStringLiteral("user root\npersistence false\nlog_dest stderr\n");
        config += QStringLiteral("listener %1 127.0.0.1\n").arg(port_);
        if (!options_.certFile.isEmpty())
            config += QStringLiteral("certfile %1\nkeyfile %2\n").arg(options_.certFile, options_.keyFile);
        if (wsPort_)
            config += QStringLiteral("listener %1 127.0.0.1\nprotocol websockets\n").arg(wsPort_);
        if (options_.passwordFile.isEmpty())
            config += QStringLiteral("allow_anonymous true\n");
        else
            config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(options_.passwordFile);
        const QString path = QDir(folder_).filePath(QStringLiteral("mosquitto-%1.conf").arg(port_));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write %1").arg(path);
        file.write(config.toUtf8());
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), path});
        if (!process_.waitForStarted(WaitMs))
            return QStringLiteral("mosquitto did not start");
        const bool up = QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port_);
                return probe.waitForConnected(200);
            },
            WaitMs);
        if (!up)
            return QStringLiteral("mosquitto does not listen on %1").arg(port_);
        std::set<quint16> ports{port_};
        if (wsPort_)
            ports.insert(wsPort_);
        // Inside the private namespace there is nothing but loopback anyway.
        const QStringList exposed = InPrivateNetwork() ? QStringList() : ExposedListeners(ports);
        if (!exposed.isEmpty()) {
            kill();
            return QStringLiteral("mosquitto listens beyond loopback: ") + exposed.join(QLatin1Char(' '));
        }
        return {};
    }
    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(WaitMs);
    }
    // A broker that takes the connection and then answers nothing.
    void pause() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

private:
    QString folder_;
    Options options_;
    quint16 port_ = 0;
    quint16 wsPort_ = 0;
    QProcess process_;
};

struct Message {
    std::string Topic;
    std::string Payload;
    bool Retained = false;
};

// A client that subscribes to topics (again after each reconnect) and
// keeps every message it gets, in order.
class Subscriber {
public:
    Subscriber(quint16 port, std::vector<std::string> topics) : topics_(std::move(topics))
    {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(nullptr, true, this);
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<Subscriber*>(self)->subscribed = true;
        });
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* self, int rc) {
            if (rc == 0)
                for (const std::string& topic : static_cast<Subscriber*>(self)->topics_)
                    mosquitto_subscribe(m, nullptr, topic.c_str(), 1);
        });
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto& subscriber = *static_cast<Subscriber*>(self);
            std::lock_guard lock(subscriber.mutex_);
            subscriber.messages_.push_back(
                Message{m->topic, std::string(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen)),
                        m->retain});
        });
        mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
        mosquitto_connect_async(mosq_, "127.0.0.1", port, 20);
        mosquitto_loop_start(mosq_);
    }
    ~Subscriber()
    {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, true);
        mosquitto_destroy(mosq_);
    }
    // Subscribing again hands back the retained message.
    void resubscribe(const std::string& topic)
    {
        mosquitto_unsubscribe(mosq_, nullptr, topic.c_str());
        mosquitto_subscribe(mosq_, nullptr, topic.c_str(), 1);
    }
    // The messages that came since the last call.
    std::vector<Message> take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(messages_, {});
    }

    std::atomic<bool> subscribed{false};

private:
    std::vector<std::string> topics_;
    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::vector<Message> messages_;
};

// A viewer of every gender, by the rules every viewer follows: a snapshot
// replaces what is held (unless older in the same run), a delta that
// follows on is applied, an older one ignored, any other is a gap that
// makes it read the snapshot again.
class Viewer {
public:
    struct Held {
        std::string run;
        uint64_t id = 0;
        nlohmann::json race;
        bool catchingUp = false;
        int snapshots = 0;
        int deltas = 0;
        int gaps = 0;
    };

    Viewer(Subscriber& subscriber, std::string prefix) : subscriber_(subscriber), prefix_(std::move(prefix)) {}

    void pump()
    {
        const std::string snapshot = prefix_ + "/snapshot/";
        const std::string events = prefix_ + "/events/";
        for (const Message& message : subscriber_.take()) {
            const nlohmann::json body = nlohmann::json::parse(message.Payload, nullptr, false);
            if (message.Topic == prefix_ + "/status") {
                status = body;
            } else if (message.Topic.rfind(snapshot, 0) == 0) {
                Held& held = genders[message.Topic.substr(snapshot.size())];
                ++held.snapshots;
                if (body.value("run", "") == held.run && body.value("id", uint64_t{0}) < held.id)
                    continue;
                held.run = body.value("run", "");
                held.id = body.value("id", uint64_t{0});
                held.race = body["race"];
                held.catchingUp = false;
            } else if (message.Topic.rfind(events, 0) == 0) {
                const std::string gender = message.Topic.substr(events.size());
                Held& held = genders[gender];
                const bool sameRun = !held.run.empty() && body.value("run", "") == held.run;
                if (sameRun && body.value("from", uint64_t{0}) == held.id) {
                    held.race.merge_patch(body["patch"]);
                    held.id = body.value("id", uint64_t{0});
                    ++held.deltas;
                } else if (sameRun && body.value("id", uint64_t{0}) <= held.id) {
                    continue;
                } else if (!held.catchingUp) {
                    ++held.gaps;
                    held.catchingUp = true;
                    subscriber_.resubscribe(snapshot + gender);
                }
            }
        }
    }

    std::map<std::string, Held> genders;
    nlohmann::json status;

private:
    Subscriber& subscriber_;
    std::string prefix_;
};

} // namespace broker_test
