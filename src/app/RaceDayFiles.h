#pragma once
// What of the race leaves the main window through its File menu: the raw
// data log saved as the simulator replays it, the race day recorded as it
// arrives (and the folder it is kept in), a recorded day played back, and
// the competitor list as shown exported to CSV or PDF, or printed.
//
// A recording and a live connection never feed the race together: opening a
// recording closes the live connection (after asking, while one is open),
// and a Reconnect ends the recording once it has caught up. While a
// recording is shown a banner above the tabs and the caption say so.

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QWidget;
class Browser;
class CompetitorsPage;
class FileDialogs;
class MessageBoxes;
class RaceDayRecorder;
class RaceSession;
class RawDataWindow;
class RecordingPlayer;
class Settings;
struct ResultsTable;

class RaceDayFiles : public QObject {
    Q_OBJECT
public:
    RaceDayFiles(QMainWindow& window, MessageBoxes& boxes, RaceSession& session, Settings& settings,
                 CompetitorsPage& competitors);
    ~RaceDayFiles() override;

    // Hidden until a recording is shown; the main window puts it above the
    // tabs. It says what is shown and, during a long recorded pause, offers
    // to skip it.
    QWidget* recordingBanner() const { return bar_; }
    // Adds this part's items to the end of the File menu, then a separator.
    void addMenuItems(QMenu& file);

    void setRawDataWindow(RawDataWindow* window);
    // What records the race day; null: nothing does.
    void setRecorder(RaceDayRecorder* recorder);
    void setFileDialogs(FileDialogs& dialogs) { dialogs_ = &dialogs; }
    void setBrowser(Browser& browser) { browser_ = &browser; }

    RecordingPlayer& player() const { return *player_; }
    bool isShowingRecording() const { return showingRecording_; }

    // The menu items' handlers; errors are thrown for the guard to show.
    void saveRawData();
    // True when a recording is shown.
    bool openRecording();
    // Plays path; while live, asks first. False when the user said no.
    bool showRecording(const QString& path);
    void exportResults();
    void print();
    void showRecordingsFolder();
    void setRecordEveryRaceDay(bool on);

private:
    ResultsTable shownResults();
    void leaveRecording();
    void onReconnectStarted();
    void onReconnectFailed();
    void updateCaption();
    void updateBanner();

    QMainWindow& window_;
    MessageBoxes& boxes_;
    RaceSession& session_;
    Settings& settings_;
    CompetitorsPage& competitors_;
    RawDataWindow* rawDataWindow_ = nullptr;
    RaceDayRecorder* recorder_ = nullptr;
    std::unique_ptr<FileDialogs> ownDialogs_;
    std::unique_ptr<Browser> ownBrowser_;
    FileDialogs* dialogs_ = nullptr;
    Browser* browser_ = nullptr;
    RecordingPlayer* player_ = nullptr;
    QWidget* bar_ = nullptr;
    QLabel* banner_ = nullptr;
    QPushButton* skipWaitButton_ = nullptr;
    qint64 waitMs_ = 0;

    QAction* saveRawDataAction_ = nullptr;
    QAction* openRecordingAction_ = nullptr;
    QAction* exportResultsAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* recordingsFolderAction_ = nullptr;
    QAction* recordEveryRaceDayAction_ = nullptr;

    bool live_ = false;
    bool showingRecording_ = false;
    bool playedToEnd_ = false;
    // A Reconnect is catching up; the recording shows until it has.
    bool connecting_ = false;
    bool settingCaption_ = false;
    QString liveCaption_;
};
