// The program's broker publishing on its own, for the browser tests and the
// broker tests: a race session polling the simulator and publishing through
// the real publisher to a broker over plain TCP. Prints "publishing" once
// the broker took the first connection, and "course MS BIB" (the time in ms
// since the epoch and the newest finisher's bib) whenever the course
// changes. Reads commands from standard input: "link noanswer", "link lost"
// and "link live" give the session that connection state, as its poll
// does (answered with "ok <command>"). The broker's states go to stderr.
//
//   glidepane-broker-harness --sim SIMPORT --broker 127.0.0.1:BROKERPORT --prefix PREFIX
//                            [--snapshot-interval MS]

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTime>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "HarnessSession.h"
#include "publishing/BrokerPublishing.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"

int main(int argc, char** argv)
{
    int simPort = 0;
    BrokerAddress address;
    address.Tls = false;
    BrokerLimits limits;
    bool prefixGiven = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--sim") {
            simPort = std::stoi(value);
        } else if (option == "--broker" && value.rfind(':') != std::string::npos) {
            address.Host = value.substr(0, value.rfind(':'));
            address.Port = std::stoi(value.substr(value.rfind(':') + 1));
        } else if (option == "--prefix") {
            address.Prefix = value;
            prefixGiven = true;
        } else if (option == "--snapshot-interval") {
            limits.SnapshotIntervalMs = std::stoi(value);
        } else {
            simPort = 0;
            break;
        }
    }
    if (argc % 2 == 0 || simPort <= 0 || address.Host.empty() || !prefixGiven) {
        std::cerr << "usage: glidepane-broker-harness --sim SIMPORT --broker HOST:PORT --prefix PREFIX"
                     " [--snapshot-interval MS]\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    TimingClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(simPort);
    RaceSession session(client, Text(DefaultAuditKey));
    Settings settings;
    RaceViews views(session, settings);
    PublishThrottle throttle(views);
    BrokerPublishing publishing(throttle);
    bool announced = false;
    QObject::connect(&publishing, &BrokerPublishing::statusChanged, &app, [&](const BrokerStatus& status) {
        std::cerr << BrokerPublishing::statusText(status).toStdString() << std::endl;
        if (status.State == BrokerState::Connected && !announced) {
            announced = true;
            std::cout << "publishing" << std::endl;
        }
    });
    ConnectHarnessSession(app, session);

    publishing.start(address, limits);
    client.connectToHost();
    return app.exec();
}
