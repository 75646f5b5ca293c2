#pragma once
// glidepane-timing-sim (the path ctest puts in GLIDEPANE_SIM) on a free
// loopback port, for tests that drive a whole program against it. port() is
// 0 when it did not start or did not say where it listens.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class SimulatorProcess {
public:
    explicit SimulatorProcess(QStringList arguments, int waitMs = 30000) : waitMs_(waitMs)
    {
        arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        process_.start(qEnvironmentVariable("GLIDEPANE_SIM"), arguments);
        if (!process_.waitForReadyRead(waitMs_))
            return;
        const QByteArray first = process_.readLine().trimmed();
        const QByteArray prefix = "listening 127.0.0.1:";
        if (first.startsWith(prefix))
            port_ = static_cast<quint16>(first.mid(prefix.size()).toUInt());
    }
    ~SimulatorProcess() { stop(); }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(waitMs_);
    }
    quint16 port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
    int waitMs_;
};
