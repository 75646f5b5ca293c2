/*
 * Runs update checks against a fake HTTP server and compares what the user would have met: message
 * boxes, offer windows and pages opened in the browser. Run sets the server's answer and performs
 * one check; the recorders and the offer shower collect its effects, which the assertions read as
 * soon as it returns. Neither the recorders nor the check's own state are reset between checks of
 * one test, so tests that loop empty the lists they look at. The server and site addresses travel
 * through QSettings, so settings must be written before the check that depends on them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <functional>
#include <vector>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateCheck.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "support/FakeUpdateServer.h"
#include "support/TestSettings.h"

namespace {
using Kind = MessageBoxes::Kind;

struct Box {
    Kind kind;
    QString text;
    bool operator==(const Box&) const = default;
};

struct Offer {
    QString note;
    QString changes;
    bool operator==(const Offer&) const = default;
};

// Has to stand in the same namespace as Box, because googletest finds PrintTo by
// argument-dependent lookup. The kind is printed as its number.
void PrintTo(const Box& box, std::ostream* out)
{
    *out << static_cast<int>(box.kind) << ":" << box.text.toStdString();
}
void PrintTo(const Offer& offer, std::ostream* out)
{
    *out << "{" << offer.note.toStdString() << " | " << offer.changes.toStdString() << "}";
}

// The note tells which version tag was in force. The cases expect ChangedNote after a NewVersion
// of Y, and SameNote when no such tag came or the last one held a small y.
const QString SameNote = UpdateOfferDialog::SameVersionNote;
const QString ChangedNote = UpdateOfferDialog::VersionChangedNote;

// One start-up check against the fake server, with every window and box recorded.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the server address is stored after
    // settings and check exist. The tests depend on its being looked up when a check runs.
    UpdateCheckTest()
    {
        ClearTestSettings();
        QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
            .setValue(QStringLiteral("UpdateServerAddress"), server.Address());
        // The functions read the members at call time, so a test can change computerName or
        // userName between two checks.
        check.setLocalNames({[this] { return computerName; }, [this] { return userName; }});
        // Takes the place of showing the window, which would wait for a user. It copies the texts
        // out of the two child widgets, found by object name, and returns offerAnswer as the
        // user's choice. A missing child fails the test but is recorded as empty text instead of
        // being dereferenced.
        check.setOfferShower([this](UpdateOfferDialog& form) {
            const auto* note = form.findChild<QLabel*>(QStringLiteral("noteLabel"));
            const auto* changes = form.findChild<QPlainTextEdit*>(QStringLiteral("changesView"));
            EXPECT_TRUE(note && changes);
            offers.push_back({note ? note->text() : QString(), changes ? changes->toPlainText() : QString()});
            return offerAnswer;
        });
    }
    ~UpdateCheckTest() override { ClearTestSettings(); }

    // In these tests the result is true only where an offer was accepted, which AnswerCase calls
    // mustEnd.
    bool Run(const QByteArray& body)
    {
        server.Answer(200, body);
        return check.checkForUpdates();
    }

    // Checks the title of each box while copying, so expected lists need only kind and text.
    std::vector<Box> Boxes() const
    {
        std::vector<Box> result;
        for (const auto& shown : boxes.shown) {
            EXPECT_EQ(shown.title, QStringLiteral("Glidepane"));
            result.push_back({shown.kind, shown.text});
        }
        return result;
    }

    std::vector<QString> Opened() const
    {
        std::vector<QString> result;
        for (const QUrl& url : browser.opened)
            result.push_back(url.toString());
        return result;
    }

    QString computerName = QStringLiteral("BOX");
    QString userName = QStringLiteral("skier");
    int offerAnswer = QDialog::Rejected;
    std::vector<Offer> offers;

    // The order of declaration matters: about takes browser and settings, offer takes about, and
    // check takes offer and the rest. Destruction runs the other way round, so check goes first.
    FakeUpdateServer server;
    RecordingBrowser browser;
    RecordingMessageBoxes boxes;
    Settings settings;
    AboutDialog about{browser, settings};
    UpdateOfferDialog offer{about};
    UpdateCheck check{offer, boxes, browser, settings};
};

// Names are trimmed, inner blanks become underscores, and the result is percent-encoded as UTF-8:
// " Race Office " gives Race_Office, and the e with diaeresis gives %C3%AB. A name that is empty
// after trimming loses its whole parameter, so two blanks send no CName.
TEST_F(UpdateCheckTest, SendsOneGetWithTheNamesInTheQuery)
{
    struct Case {
        const char* name;
        QString computer;
        QString user;
        QByteArray target;
    };
    const Case cases[] = {
        {"spaces become underscores", QStringLiteral(" Race Office "), QStringLiteral("Jo Ann"),
         "/updatesT.php?ver=1.00&rev=2&CName=Race_Office&CUser=Jo_Ann"},
        {"no computer name", QString(), QStringLiteral("Jo Ann"), "/updatesT.php?ver=1.00&rev=2&CUser=Jo_Ann"},
        {"no names at all", QStringLiteral("  "), QString(), "/updatesT.php?ver=1.00&rev=2"},
        {"failed user lookup", QStringLiteral("BOX"), QStringLiteral("Unknown"),
         "/updatesT.php?ver=1.00&rev=2&CName=BOX&CUser=Unknown"},
        {"characters a query cannot hold", QStringLiteral("PC#2"), QStringLiteral("Zo\u00eb <100%>"),
         "/updatesT.php?ver=1.00&rev=2&CName=PC%232&CUser=Zo%C3%AB_%3C100%25%3E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        computerName = c.computer;
        userName = c.user;
        EXPECT_FALSE(Run(""));
        // Fatal on purpose, since the next lines index the first request.
        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_EQ(server.requests[0].method, "GET");
        EXPECT_EQ(server.requests[0].target, c.target);
    }
}

TEST_F(UpdateCheckTest, SendsTheHeadersOfTheOldClient)
{
    Run("");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].Header("Accept"), "text/html, */*");
    EXPECT_EQ(server.requests[0].Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

struct AnswerCase {
    const char* name;
    // Cut into lines at each small-letter br tag. A line counts only if a known tag, in its exact
    // spelling, is its very first text; even a blank or line break before it makes the line
    // ignored.
    QByteArray body;
    int offerAnswer;
    std::vector<Box> boxes;
    std::vector<Offer> offers;
    std::vector<QString> opened;
    bool mustEnd;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class UpdateAnswerTest : public UpdateCheckTest, public ::testing::WithParamInterface<AnswerCase> {};

// Boxes, offers and pages are compared as separate lists, so a case fixes the order within each
// list. The answer must be set before Run, because the shower reads it during the check.
TEST_P(UpdateAnswerTest, ActsOnEveryTagInOrder)
{
    const AnswerCase& c = GetParam();
    offerAnswer = c.offerAnswer;
    EXPECT_EQ(Run(c.body), c.mustEnd);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(offers, c.offers);
    EXPECT_EQ(Opened(), c.opened);
}

// count messages, numbered from 1, each shown by its own closing tag.
QByteArray Messages(int count)
{
    // Each message takes two lines, the text and the closing tag that shows it. After five boxes
    // the rest are only counted: 6 messages leave 1. With 600 messages there are 1200 lines, yet
    // 495 are reported left out; 5 + 495 = 500 messages fit reading just the first 1000 lines.
    QByteArray body;
    for (int i = 1; i <= count; ++i)
        body += "<MessageText>" + QByteArray::number(i) + "</MessageText><br></Message><br>";
    return body;
}

std::vector<Box> InformationBoxes(std::vector<QString> texts)
{
    std::vector<Box> boxes;
    for (const QString& text : texts)
        boxes.push_back({Kind::Information, text});
    return boxes;
}

const QString DownloadText = QStringLiteral("Your browser will now open www.skarvin.com to download the update.");

// Type and text stay in force until another tag replaces them, so a second closing Message tag
// repeats the box, and an unknown type such as Info leaves Error standing. In
// CapitalSeparatorMakesOneLine only the one small br splits the body: the first line shows an
// empty box, and the second merely stores "a", as its closing Message tag is not at the start.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateAnswerTest,
    ::testing::Values(
        AnswerCase{"Empty", "", QDialog::Rejected, {}, {}, {}, false},
        AnswerCase{"NoKnownTag", "<Hello>x</Hello><br><message>y</message><br><MESSAGETEXT>z</MESSAGETEXT><br>text",
                   QDialog::Rejected, {}, {}, {}, false},
        AnswerCase{"WarningShownAgainBySecondClosingTag",
                   "<MessageType>Warning</MessageType><br><MessageText>Snow on the pass</MessageText><br></Message>"
                   "<br><Other>x</Other><br></Message>",
                   QDialog::Rejected,
                   {{Kind::Warning, QStringLiteral("Snow on the pass")}, {Kind::Warning, QStringLiteral("Snow on the pass")}},
                   {}, {}, false},
        AnswerCase{"UnknownTypeKeepsError",
                   "<MessageType>Error</MessageType><br><MessageType>Info</MessageType><br><MessageText>Old server"
                   "</MessageText><br></Message><br><MessageText>Second</MessageText><br></Message>",
                   QDialog::Rejected,
                   {{Kind::Error, QStringLiteral("Old server")}, {Kind::Error, QStringLiteral("Second")}},
                   {}, {}, false},
        AnswerCase{"InformationAndEmptyTextAtStart", "</Message>", QDialog::Rejected,
                   {{Kind::Information, QString()}}, {}, {}, false},
        AnswerCase{"CapitalSeparatorMakesOneLine",
                   "</Message><BR><MessageType>Error</MessageType><BR></Message><br><MessageText>a</MessageText><BR>"
                   "</Message>",
                   QDialog::Rejected, {{Kind::Information, QString()}}, {}, {}, false},
        AnswerCase{"BlankBeforeTheTag", " </Message><br>\r\n</Message><br>\t<MessageText>x</MessageText><br>\n</Message>",
                   QDialog::Rejected, {}, {}, {}, false},
        AnswerCase{"MarkupShownAsIs", "<MessageText><b>Race day</b></MessageText><br></Message>", QDialog::Rejected,
                   {{Kind::Information, QStringLiteral("<b>Race day</b>")}}, {}, {}, false},
        AnswerCase{"ChangesFillTheOfferAndNoDoesNothing",
                   "<NewVersion>Y</NewVersion><br><Changes><br><Change>Faster list</Change><br><Change></Change><br>"
                   "<Change><i>Bigger</i> board</Change><br></Changes>",
                   QDialog::Rejected, {},
                   {{ChangedNote, QStringLiteral("Faster list\n\n<i>Bigger</i> board")}}, {}, false},
        AnswerCase{"NewVersionOtherThanYRestoresTheNote",
                   "<NewVersion>Y</NewVersion><br><NewVersion>y</NewVersion><br></Changes>", QDialog::Rejected, {},
                   {{SameNote, QString()}}, {}, false},
        AnswerCase{"ChangesEmptiesWhatCameBefore",
                   "<Change>old</Change><br></Changes><br><Changes><br><Change>new</Change><br></Changes>",
                   QDialog::Rejected, {},
                   {{SameNote, QStringLiteral("old")}, {SameNote, QStringLiteral("new")}}, {}, false},
        AnswerCase{"YesOpensTheDownloadPageAndGoesOn",
                   "<Changes><br><Change>Fix</Change><br></Changes><br><MessageText>Thanks</MessageText><br></Message>",
                   QDialog::Accepted,
                   {{Kind::Information, DownloadText}, {Kind::Information, QStringLiteral("Thanks")}},
                   {{SameNote, QStringLiteral("Fix")}},
                   {QStringLiteral("https://www.skarvin.com/software.php")}, true},
        AnswerCase{"AFewMessagesAllShown", Messages(5), QDialog::Rejected,
                   InformationBoxes({"1", "2", "3", "4", "5"}), {}, {}, false},
        AnswerCase{"OneMessageTooManyIsCounted", Messages(6), QDialog::Rejected,
                   InformationBoxes({"1", "2", "3", "4", "5",
                                     "1 more message from the update server was left out."}),
                   {}, {}, false},
        AnswerCase{"AThousandLinesOfMessagesAreCounted", Messages(600), QDialog::Rejected,
                   InformationBoxes({"1", "2", "3", "4", "5",
                                     "495 more messages from the update server were left out."}),
                   {}, {}, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Changes and note outlive a check. The first run offers an empty list; the second stores Kept and
// the Y but has no closing tag, so it offers nothing; the third has only the closing tag and shows
// what the second left.
TEST_F(UpdateCheckTest, ClosingTagAloneShowsTheChangesOfTheLastCheck)
{
    Run("</Changes>");
    Run("<Changes><br><Change>Kept</Change><br><NewVersion>Y</NewVersion>");
    Run("</Changes>");
    EXPECT_EQ(offers, (std::vector<Offer>{{SameNote, QString()}, {ChangedNote, QStringLiteral("Kept")}}));
    EXPECT_TRUE(boxes.shown.empty());
}

// The same letter is the single byte EB in ISO-8859-1 and the pair C3 AB in UTF-8. The charset may
// be quoted, and without one the body is taken as UTF-8.
TEST_F(UpdateCheckTest, DecodesTheBodyByItsCharset)
{
    struct Case {
        QByteArray contentType;
        QByteArray body;
    };
    const Case cases[] = {
        {"text/html; charset=UTF-8", "<MessageText>Zo\xc3\xab</MessageText><br></Message>"},
        {"text/html; charset=\"iso-8859-1\"", "<MessageText>Zo\xeb</MessageText><br></Message>"},
        {"text/html", "<MessageText>Zo\xc3\xab</MessageText><br></Message>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType.constData());
        boxes.shown.clear();
        server.Answer(200, c.body, c.contentType);
        check.checkForUpdates();
        EXPECT_EQ(Boxes(), (std::vector<Box>{{Kind::Information, QStringLiteral("Zo\u00eb")}}));
    }
}

// The box names only the host, while the opened address keeps scheme and port. An offer with no
// changes is still shown and can be accepted.
TEST_F(UpdateCheckTest, MakerSiteSettingNamesTheDownloadPage)
{
    QSettings(QStringLiteral("Skarvin"), QStringLiteral("Glidepane"))
        .setValue(QStringLiteral("MakerSiteAddress"), QStringLiteral("http://ski.example:8080"));
    offerAnswer = QDialog::Accepted;
    EXPECT_TRUE(Run("</Changes>"));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{Kind::Information,
                                          QStringLiteral("Your browser will now open ski.example to download the update.")}}));
    EXPECT_EQ(Opened(), (std::vector<QString>{QStringLiteral("http://ski.example:8080/software.php")}));
}

// Every failure ends the check silently, and a failed answer's body is never read.
TEST_F(UpdateCheckTest, FailuresShowNothing)
{
    // If this body were acted on, it would leave a box, an offer and, as the offer is accepted, an
    // opened page, so each of the three empty checks below has something to catch.
    const QByteArray tempting = "<MessageText>read</MessageText><br></Message><br></Changes>";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Staying at 1 for the redirect shows that the new address is not fetched. A refused
        // connection never gets as far as a request.
        size_t requests;
    };
    const Case cases[] = {
        {"not found", [&] { server.Answer(404, tempting); }, 1},
        {"server error", [&] { server.Answer(500, tempting); }, 1},
        {"redirect not followed", [&] { server.Redirect(server.Address().toLatin1() + "/updatesT.php?again"); }, 1},
        {"never answers", [&] { server.NeverAnswer(); }, 1},
        {"trickles for ever", [&] { server.Trickle(); }, 1},
        {"refused", [&] { server.Refuse(); }, 0},
    };
    // Bounds the wait for the server that never answers.
    check.setTimeout(std::chrono::milliseconds(1000));
    offerAnswer = QDialog::Accepted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        c.arrange();
        EXPECT_FALSE(check.checkForUpdates());
        EXPECT_EQ(server.requests.size(), c.requests);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(offers.empty());
        EXPECT_TRUE(browser.opened.empty());
    }
}

// Real answers are a few kilobytes: past the limit the answer is not read on
// and counts as a failed check, however it is sent.
TEST_F(UpdateCheckTest, AnswerPastTheLimitIsIgnoredAndNotReadOn)
{
    // Holds a complete message at the very start, so acting on an oversized answer before its end
    // would show a box.
    const QByteArray head = "<MessageText>big</MessageText><br></Message><br>";
    constexpr qint64 Limit = UpdateCheck::MaxAnswerBytes;
    struct Case {
        const char* name;
        qint64 total;
        bool chunked;
        bool shown;
    };
    const Case cases[] = {
        {"in chunks, within the limit", 200 * 1024, true, true},
        {"exactly the limit", Limit, false, true},
        {"one byte past the limit", Limit + 1, false, false},
        {"in chunks, past the limit", 3 * Limit, true, false},
        {"never ending", FakeUpdateServer::Endless, true, false},
    };
    check.setTimeout(std::chrono::milliseconds(2000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        server.Stream(head, c.total, c.chunked);
        EXPECT_FALSE(check.checkForUpdates());
        EXPECT_EQ(Boxes(), c.shown ? InformationBoxes({"big"}) : std::vector<Box>());
        // What the server got rid of is what was read, plus what the
        // sockets on the way hold.
        if (c.total == FakeUpdateServer::Endless) {
            // Asked only of the endless answer; the others total at most 3 * Limit and could not
            // reach this bound.
            EXPECT_LT(server.streamedBytes, 32 * Limit);
        }
    }
}

} // namespace
