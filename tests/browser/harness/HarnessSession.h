#pragma once
// What both publishing harnesses tell the browser tests and take from them:
// "course MS BIB" on each course change, "lost" when the poll gives up, and
// the "link noanswer|lost|reconnecting|recording|live" commands on standard input, which give the
// session that connection state as its poll would. End of input quits.

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTime>
#include <iostream>
#include <string>
#include <unistd.h>

#include "base/Text.h"
#include "display/LinkStatus.h"
#include "session/RaceSession.h"

inline void ConnectHarnessSession(QCoreApplication& app, RaceSession& session)
{
    QObject::connect(&session, &RaceSession::courseChanged, &app, [&session] {
        std::cout << "course " << QDateTime::currentMSecsSinceEpoch() << " "
                  << TextToUtf8(session.state().TimingLines[6].Items[1]) << std::endl;
    });
    QObject::connect(&session, &RaceSession::connectionLost, &app, [] { std::cout << "lost" << std::endl; });

    auto* commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(commands, &QSocketNotifier::activated, &app, [&app, &session] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        LinkStatus status;
        const QTime now = QTime::currentTime();
        status.Since = TimeOfDay{now.hour(), now.minute(), now.second()};
        if (line == "link noanswer")
            status.State = LinkState::NoAnswer;
        else if (line == "link lost")
            status.State = LinkState::Lost;
        else if (line == "link reconnecting")
            status.State = LinkState::Reconnecting;
        else if (line == "link recording")
            status.State = LinkState::Recording;
        else if (line != "link live")
            return;
        emit session.linkStatusChanged(status);
        std::cout << "ok " << line << std::endl;
    });
}
