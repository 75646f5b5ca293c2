#pragma once
// The main window: the Timing, Competitors and Race Information tabs, the
// status bar, the poll timer and the display refresh timer. It owns the race
// state and LastSequence, and runs the polling session once the TCP client
// has connected.

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <QList>
#include <QPointer>

#include "base/Array1.h"
#include "race/RaceDatabase.h"
#include "stream/MessageProcessor.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTime;
class QTimer;
class QPushButton;
class ConnectWindowLink;
class MessageBoxes;
class PollSession;
class Settings;
class AboutDialog;
class CompetitorDialog;
class RawDataWindow;
class TimingClient;
class TimingBoardView;
class StatusPanels;
class CompetitorListView;
class Announcer;
class AnnouncerWindow;
class BoardWindow;
class ConnectionBanner;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 500;

    MainWindow(MessageBoxes& boxes, TimingClient& client, Settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows created after this one, and the connect window.
    struct Partners {
        RawDataWindow* viewData = nullptr;
        AboutDialog* aboutBox = nullptr;
        CompetitorDialog* competitorInfo = nullptr;
        ConnectWindowLink* connectWindow = nullptr;
    };
    void SetPartners(const Partners& partners);
    // What ends the program; by default the application's event loop ends.
    void SetTerminate(std::function<void()> terminate);

    TimingClient& IdTCPClient1;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TimingTabSheet = nullptr;
    QWidget* CompetitorsTabSheet = nullptr;
    QWidget* RaceInformationTab = nullptr;
    QTableWidget* TimingGrid = nullptr;
    QLabel* DNFPanel = nullptr;
    QFrame* OptionPanel = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* SortComboBox = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* ViewdataButton = nullptr;
    QTableWidget* CompGrid = nullptr;
    Array1<QLabel*, 8> RIL;                   // RIL[1] .. RIL[8]
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusBar1Panels{}; // Panels[0] .. Panels[2]
    QTimer* Timer1 = nullptr;
    QTimer* CompDisplayTimer = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Listofimprovements1 = nullptr;

    // Race-day additions: the board alone on a projector or in more
    // windows, high contrast, the speaker's view, and the way back after the
    // connection was lost.
    ConnectionBanner* Banner = nullptr;
    QAction* FullScreenBoard1 = nullptr;
    QAction* NewBoardWindow1 = nullptr;
    QAction* AnnouncerView1 = nullptr;
    QAction* HighContrast1 = nullptr;

    RaceState raceState;
    int64_t LastSequence = 0;

    // One poll; its end re-enables Timer1, an error leaves it disabled.
    void PollTimingProgram();
    bool PollRunning() const;
    // A line of the raw data log.
    void appendLine(const Text& text);

    void FormCreate();
    void FormShow();
    void FormResize();
    void PageControl1Change(int index);
    void TimingGridClick();
    void CompGridDblClick();
    void CompDisplayTimerTimer();
    void Timer1Timer();
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();
    void FormClose();
    void Exit1Click();
    void About1Click();
    void Listofimprovements1Click();
    void ViewdataButtonClick();

    void FullScreenBoard1Click();
    void NewBoardWindow1Click();
    void AnnouncerView1Click();
    void HighContrast1Click(bool on);
    void ReconnectClick();
    // Every open board window, the full-screen one included.
    QList<BoardWindow*> BoardWindows() const;
    BoardWindow* FullScreenBoard() const;
    AnnouncerWindow* AnnouncerView() const;
    const Announcer& RaceAnnouncer() const { return *announcer_; }

    Text AddressText() const;
    void SetMainCaption(const Text& caption);
    // The board's sections and the DNF panel, after an "SCourse" message.
    void UpdateTimingScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Column widths, row height, font size and DNF panel position of the board.
    void LayoutTimingScreen();
    // The competitor-list layouts, built once when the window is created.
    void BuildCompetitorLayouts();
    // Chooses the competitor-list layout and sizes CompGrid's columns for it.
    void SizeCompGridColumns();
    // The caption's status line and the status bar.
    void UpdateTitleLine();
    // Sorts the current gender's competitors by the chosen column.
    void SortCompetitors();
    // Refills CompGrid from the race database.
    void RefreshCompetitorList();
    // Fills and shows RIL1 .. RIL8.
    void ShowRaceInformation();

    void BuildChildren();
    void BuildMenus();
    void ConnectHandlers();
    void OnPollFinished();
    void OnPollFailed(std::exception_ptr error);
    void ShowMainWindow();
    // After each applied reply: the announcer's events and view.
    void AfterReply();
    BoardWindow* OpenBoardWindow(bool projector);
    void ShowConnectionLost(std::exception_ptr error, const QTime& lostAt);
    void ReconnectFailed(std::exception_ptr error);

    MessageBoxes& boxes_;
    Settings& settings_;
    PollSession* poll_ = nullptr;
    Partners partners_;
    std::function<void()> terminate_;
    bool firstPoll_ = false;
    bool timingGridSized_ = false;
    std::unique_ptr<TimingBoardView> timingBoard_;
    StatusPanels* statusPanels_ = nullptr; // holds StatusBar1Panels
    std::unique_ptr<CompetitorListView> competitorList_;
    std::unique_ptr<Announcer> announcer_;
    QList<QPointer<BoardWindow>> boards_; // closed ones turn null
    QPointer<BoardWindow> projector_;
    QPointer<AnnouncerWindow> announcerWindow_;
    bool reconnecting_ = false;
};
