// The update server's answer, with message boxes, the offer window and the
// browser faked. An input is an answer body through the line splitter, the
// line parser and the whole answer loop; or, when its first byte is 1, 2 or
// 3, an answer sent by a loopback server to the whole check:
//   1: the rest is the answer as sent, status line, headers and framing;
//   2: the rest is a body sent in chunks of byte 2 + 1 bytes;
//   3: byte 2 sets a size of up to 2 MiB, byte 3 chunks or a Content-Length;
//      the rest begins a body of that size, past the check's limit at times.
// No more than a few of the server's message boxes ever show, and none for
// an answer past the limit.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateAnswer.h"
#include "about/UpdateCheck.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "support/FakeUpdateServer.h"

namespace {

struct Fixture {
    Fixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        static int argc = 1;
        static char name[] = "fuzz_update";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        server = new FakeUpdateServer;
        QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
            .setValue(QStringLiteral("UpdateServerAddress"), server->Address());
        about = new AboutDialog(browser, settings);
        offer = new UpdateOfferDialog(*about);
        check = new UpdateCheck(*offer, boxes, browser, settings);
        check->setOfferShower([](UpdateOfferDialog&) { return 1; });
        check->setLocalNames({[] { return QStringLiteral("fuzz"); }, [] { return QStringLiteral("fuzz"); }});
        check->setTimeout(std::chrono::milliseconds(1000));
    }
    QTemporaryDir settingsFolder;
    QApplication* app;
    FakeUpdateServer* server;
    RecordingBrowser browser;
    RecordingMessageBoxes boxes;
    Settings settings;
    AboutDialog* about;
    UpdateOfferDialog* offer;
    UpdateCheck* check;
};

QByteArray Chunked(const QByteArray& body, qsizetype chunk)
{
    QByteArray framed;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray piece = body.mid(at, chunk);
        framed += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return framed + "0\r\n\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int mode = size > 0 && data[0] >= 1 && data[0] <= 3 ? data[0] : 0;
    bool pastLimit = false;
    if (mode == 0) {
        const Text body = BytesToText(std::string_view(input.constData(), size));
        const std::vector<Text> lines = SplitUpdateLines(body);
        if (lines.size() > 1000)
            std::abort();
        for (const Text& line : lines)
            ParseUpdateLine(line);
        bool mustEnd = false;
        fixture.check->handleAnswer(body, mustEnd);
    } else {
        if (mode == 1) {
            fixture.server->AnswerRaw(input.mid(1));
        } else if (mode == 2) {
            const qsizetype chunk = input.size() > 1 ? static_cast<unsigned char>(input[1]) + 1 : 1;
            fixture.server->AnswerRaw("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
                                      "Connection: close\r\n\r\n" +
                                      Chunked(input.mid(2), chunk));
        } else {
            const qint64 total = (input.size() > 1 ? static_cast<unsigned char>(input[1]) + 1 : 1) * 8 * 1024;
            const bool chunked = input.size() > 2 && (input[2] & 1);
            pastLimit = total > UpdateCheck::MaxAnswerBytes;
            fixture.server->Stream(input.mid(3), total, chunked);
        }
        fixture.check->checkForUpdates();
    }
    // Each download chosen shows one box of its own besides the server's.
    const size_t serverBoxes = fixture.boxes.shown.size() - fixture.browser.opened.size();
    if (serverBoxes > static_cast<size_t>(UpdateCheck::MaxMessageBoxes) + 1)
        std::abort();
    if (pastLimit && !fixture.boxes.shown.empty())
        std::abort();
    fixture.boxes.shown.clear();
    fixture.browser.opened.clear();
    return 0;
}
