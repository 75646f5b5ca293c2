// The windows in German: no English text left over, nothing cut or
// overlapping at the first window sizes, and the language chosen from the
// system unless the setting names one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <memory>
#include <ostream>

#include "about/AboutDialog.h"
#include "about/ChangeListDialog.h"
#include "about/UpdateOfferDialog.h"
#include "app/ConnectWindow.h"
#include "app/MainWindow.h"
#include "display/RaceInformation.h"
#include "platform/Browser.h"
#include "platform/Language.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"
#include "session/RaceSession.h"
#include "session/TimingClient.h"
#include "support/Child.h"
#include "support/TestSettings.h"
#include "ui/AnnouncerWindow.h"
#include "ui/BoardWindow.h"
#include "ui/CompetitorDialog.h"
#include "ui/LinkSign.h"
#include "ui/RaceDayWindows.h"
#include "ui/RawDataWindow.h"

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every window the program opens, in whatever language is installed.
struct Windows {
    Windows()
    {
        ClearTestSettings();
        main.setTerminate([] {});
        for (const char* action : {"newBoardWindowAction", "announcerViewAction"})
            Child<QAction>(main, action).trigger();
        all = {&connect, &main, &rawData, &about, &offer, &changes, &dialog};
        RaceDayWindows& raceDay = Child<RaceDayWindows>(main, "raceDayWindows");
        all << raceDay.announcerWindow() << raceDay.boardWindows().first();
        for (QWidget* window : all)
            window->show();
    }
    ~Windows() { ClearTestSettings(); }

    // Each text a user reads, by where it is.
    QMap<QString, QString> Texts() const
    {
        QMap<QString, QString> texts;
        for (QWidget* window : all) {
            const QString at = window->objectName();
            texts[at + QStringLiteral(" caption")] = window->windowTitle();
            for (QWidget* child : window->findChildren<QWidget*>()) {
                const QString where = at + QLatin1Char('/') + child->objectName();
                if (!child->toolTip().isEmpty())
                    texts[where + QStringLiteral(" tip")] = child->toolTip();
                if (auto* label = qobject_cast<QLabel*>(child))
                    texts[where] = label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(child))
                    texts[where] = button->text();
                else if (auto* group = qobject_cast<QGroupBox*>(child))
                    texts[where] = group->title();
                if (auto* tabs = qobject_cast<QTabWidget*>(child))
                    for (int i = 0; i < tabs->count(); ++i)
                        texts[where + QString::number(i)] = tabs->tabText(i);
                if (auto* grid = qobject_cast<QTableWidget*>(child))
                    for (int i = 0; i < grid->columnCount(); ++i)
                        if (grid->horizontalHeaderItem(i))
                            texts[where + QStringLiteral(" heading ") + QString::number(i)] =
                                grid->horizontalHeaderItem(i)->text();
                if (!child->accessibleName().isEmpty())
                    texts[where + QStringLiteral(" name")] = child->accessibleName();
            }
            for (QAction* action : window->findChildren<QAction*>())
                if (!action->text().isEmpty())
                    texts[at + QStringLiteral(" action ") + action->objectName() + action->text()] = action->text();
        }
        return texts;
    }

    RecordingMessageBoxes boxes;
    Settings settings;
    TimingClient client;
    RaceSession session{client, settings.auditKey()};
    RecordingBrowser browser;
    ConnectWindow connect{boxes, client, settings};
    MainWindow main{boxes, session, settings};
    RawDataWindow rawData;
    AboutDialog about{browser, settings};
    UpdateOfferDialog offer{about};
    ChangeListDialog changes;
    CompetitorDialog dialog{boxes};
    QList<QWidget*> all;
};

class German : public ::testing::Test {
protected:
    ~German() override
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::system());
    }
};

// Words that are the same in both languages, and what comes from elsewhere.
bool SameInGerman(const QString& text)
{
    static const QSet<QString> same = {QStringLiteral("OK"), QStringLiteral("&OK"), QStringLiteral("IP"),
                                       QStringLiteral("Port"), QStringLiteral("Name"), QStringLiteral("Status"),
                                       QStringLiteral("Skarvin Glidepane"), QStringLiteral("Slalom"),
                                       QStringLiteral("Super-G"), QStringLiteral("Live")};
    // Web addresses.
    static const QRegularExpression address(QStringLiteral("^[a-z0-9.-]+\\.[a-z]+$"));
    static const QRegularExpression noWords(QStringLiteral("^[^A-Za-z]*$"));
    return same.contains(text) || noWords.match(text).hasMatch() || address.match(text).hasMatch()
           || text.startsWith(QLatin1String("Version ")) || text.startsWith(QLatin1String("Revision "))
           || text.startsWith(QLatin1String("http"));
}

TEST_F(German, NoEnglishIsLeftInAnyWindow)
{
    QMap<QString, QString> english;
    {
        Windows windows;
        english = windows.Texts();
    }
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    Windows windows;
    const QMap<QString, QString> german = windows.Texts();
    EXPECT_EQ(german.value(QStringLiteral("mainWindow/pageTabs0")), QStringLiteral("Zeitmessung"));
    EXPECT_EQ(german.value(QStringLiteral("connectWindow/connectButton")), QStringLiteral("Mit Skarvin Software verbinden"));
    QStringList leftOver;
    for (auto it = german.begin(); it != german.end(); ++it) {
        // The change list is the history of the English releases.
        if (it.key().startsWith(QLatin1String("changeListDialog/changesView")))
            continue;
        if (english.value(it.key()) == it.value() && !SameInGerman(it.value()))
            leftOver << it.key() + QStringLiteral(": ") + it.value();
    }
    EXPECT_EQ(leftOver, QStringList());
}

TEST_F(German, TextsFitAndNothingOverlapsAtTheFirstSizes)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    Windows windows;
    for (QWidget* window : windows.all) {
        SCOPED_TRACE(window->objectName().toStdString());
        QApplication::processEvents();
        QStringList faults;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->objectName().isEmpty())
                continue;
            QString text;
            int room = 0;
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
                text = label->text();
                room = label->contentsRect().width();
            } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                text = button->text();
                room = button->width() - (button->icon().isNull() ? 0 : button->iconSize().width());
            }
            text.remove(QRegularExpression(QStringLiteral("&(?=.)")));
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                if (child->fontMetrics().horizontalAdvance(line) > room)
                    faults << child->objectName() + QStringLiteral(" cuts \"") + line + QLatin1Char('"');
            // Siblings placed by hand must not cover each other.
            if (text.isEmpty() || !child->parentWidget() || child->parentWidget()->layout())
                continue;
            for (QWidget* other : child->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const bool control = qobject_cast<QLabel*>(other) || qobject_cast<QAbstractButton*>(other)
                                     || qobject_cast<QLineEdit*>(other);
                if (other != child && control && other->isVisible() && child->geometry().intersects(other->geometry()))
                    faults << child->objectName() + QStringLiteral(" overlaps ") + other->objectName();
            }
        }
        EXPECT_EQ(faults, QStringList());
    }
}

TEST_F(German, ConnectionSignsAreInGermanToo)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    LinkStatus status;
    status.State = LinkState::Reconnecting;
    status.Since = TimeOfDay{10, 42, 13};
    status.Reason = u"Connection Closed Gracefully.";
    status.SecondsToRetry = 4;
    status.Attempt = 3;
    EXPECT_EQ(LinkBannerText(status, ShownLinkTexts()),
              Text(u"Verbindung verloren um 10:42:13: Connection Closed Gracefully. Neue Verbindung in 4 s (Versuch 3). "
                   u"Angezeigt werden die zuletzt empfangenen Daten."));
    status.State = LinkState::NoAnswer;
    status.AgeSeconds = 75;
    EXPECT_EQ(LinkBannerText(status, ShownLinkTexts()),
              Text(u"Keine Antwort vom Zeitmessprogramm seit 10:42:13 (Daten 1 min 15 s alt)."));
    EXPECT_EQ(LinkCornerText(status, ShownLinkTexts()), Text(u"Keine Antwort seit 10:42:13"));
}

TEST_F(German, RaceInformationIsInGermanAndTheRaceKeepsItsOwnWords)
{
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    RaceState state;
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 2;
    HeaderDataType& header = state.RaceData().SexData[2].NonComp.Header;
    header.RaceName = u"Cup %1";
    header.StartElev = 1800;
    header.FinishElev = 1350;
    const auto texts = ShowRaceInformation(state, TranslateRaceInformationWords([](const char* context, const char* english) {
        return QCoreApplication::translate(context, english).toStdU16String();
    }));
    ASSERT_TRUE(texts);
    EXPECT_EQ((*texts)[0], Text(u"Rennen : Cup %1"));
    EXPECT_EQ((*texts)[2], Text(u"Geschlecht : Damen"));
    EXPECT_EQ((*texts)[7], Text(u"Höhendifferenz : 450 Meter"));
    // English is as it always was.
    EXPECT_EQ((*ShowRaceInformation(state))[7], Text(u"Vertical Drop : 450 Meters"));
}

TEST(Language, ChosenByTheSettingElseTheSystem)
{
    struct Case {
        const char* setting;
        QStringList system;
        const char* chosen;
    };
    const Case cases[] = {
        {"", {QStringLiteral("de-AT"), QStringLiteral("en-US")}, "de"},
        {"", {QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, "de"},
        {"", {QStringLiteral("fr-FR")}, "en"},
        {"", {QStringLiteral("en-GB"), QStringLiteral("de-DE")}, "en"},
        {"en", {QStringLiteral("de-DE")}, "en"},
        {"de_CH", {QStringLiteral("en-US")}, "de"},
        {" DE ", {}, "de"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.setting);
        EXPECT_EQ(ChooseLanguage(QString::fromLatin1(test.setting), test.system), QLatin1String(test.chosen));
    }
    EXPECT_TRUE(HasTranslation(QStringLiteral("de")));
    EXPECT_FALSE(HasTranslation(QStringLiteral("fr")));
}

TEST_F(German, EnglishInstallsNothingAndAnUnknownLanguageKeepsEnglish)
{
    const QLocale before;
    EXPECT_TRUE(InstallLanguage(*qApp, QStringLiteral("en")));
    EXPECT_FALSE(InstallLanguage(*qApp, QStringLiteral("fr")));
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(QLocale(), before);
    ASSERT_TRUE(InstallLanguage(*qApp, QStringLiteral("de")));
    EXPECT_EQ(QLocale().language(), QLocale::German);
}

} // namespace
