// The program's publishing parts on their own, for the browser tests: a race
// session polling the simulator and publishing on 127.0.0.1. Prints
// "publishing PORT" once served, and "course MS BIB" (the time in ms since
// the epoch and the newest finisher's bib) whenever the course changes.
// Reads commands from standard input: "link noanswer", "link lost",
// "link reconnecting", "link recording" and "link live" give the session
// that connection state, as its poll (or a recording opened) does.
//
//   glidepane-publish-harness --sim PORT
//   glidepane-publish-harness --write-replay FILE   (a race with hostile and very long names)

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "HarnessSession.h"
#include "publishing/BrowserPublishing.h"
#include "race/Conversions.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/RaceViews.h"
#include "session/TimingClient.h"
#include "stream/MessageWriter.h"

namespace {

constexpr int64_t Origin = int64_t{36000} * 1000000;

int WriteReplay(const char* path)
{
    HeaderDataType header;
    header.NumRuns = 2;
    header.RaceType = 3;
    header.RaceName = u"Hostile Cup";
    std::vector<Text> bodies = {SoftwareMessage(u"QB"), ClearRaceMessage(), CurrentSexMessage(1), HeaderMessage(1, header)};
    // The writer refuses a '<' in a text; a timing program may still send one,
    // so the first name goes in as a marker and is replaced in the line.
    const std::string hostile = "<img src=x onerror=window.__pwned=1>";
    const Text names[] = {u"HOSTILENAME",
                          u"WOLFESCHLEGELSTEINHAUSENBERGERDORFFVORALTERNWARENGEWISSENHAFTSCHAFERS, Hubert-Blaine Maximilian",
                          u"O'NEIL-\"QUOTE\" & Co, Ann"};
    for (int i = 0; i < 3; ++i) {
        QBCompetitorType c;
        c.CompID = i + 1;
        c.Bib = DecimalText(i + 1);
        c.Name = names[i];
        c.Team = u"Skiklubben Nordre Aker og Omegn Alpint Langt Lagnavn";
        c.CompClass = u"U16";
        c.Time[1].Status = 1;
        c.Time[1].MicroStart = Origin;
        c.Time[1].MicroFinish = Origin + (61'230 + i * 470) * int64_t{1000};
        bodies.push_back(CompetitorMessage(1, c, Text(DefaultAuditKey)));
    }
    TimingLinesType lines;
    StoreTimingLine(lines, 1, u"3,,,,");
    StoreTimingLine(lines, 3, u"2,,,,");
    StoreTimingLine(lines, 6, u"1,1:01.23,,,");
    bodies.push_back(SCourseMessage(lines, u""));
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::string line = TextToBytes(StampedLine(static_cast<int64_t>(i + 1), bodies[i]));
        for (size_t at; (at = line.find("HOSTILENAME")) != std::string::npos;)
            line.replace(at, 11, hostile);
        out << line << "\r\n";
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-replay")
        return WriteReplay(argv[2]);
    if (argc != 3 || std::string(argv[1]) != "--sim") {
        std::cerr << "usage: glidepane-publish-harness --sim PORT | --write-replay FILE\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    TimingClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(std::stoi(argv[2]));
    RaceSession session(client, Text(DefaultAuditKey));
    Settings settings;
    RaceViews views(session, settings);
    PublishThrottle throttle(views);
    BrowserPublishing publishing(throttle);
    QString error;
    if (!publishing.start(QStringLiteral("127.0.0.1"), 0, 100, error)) {
        std::cerr << error.toStdString() << "\n";
        return 1;
    }
    ConnectHarnessSession(app, session);

    std::cout << "publishing " << publishing.port() << std::endl;
    client.connectToHost();
    return app.exec();
}
