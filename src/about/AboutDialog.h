#pragma once
// The about box, also the splash screen while the connect window first shows.

#include <QDialog>
#include <QString>
#include <QUrl>

class QFrame;
class QLabel;
class QPushButton;
class Banner;
class Browser;
class Settings;
class LinkLabel;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(Browser& browser, const Settings& settings, QWidget* parent = nullptr);

    // The splash hides the OK button; endSplash closes the box and shows it again.
    // The caller processes pending events once after showAsSplash so it is drawn.
    void showAsSplash();
    void endSplash();

    // What the box shows as the running version ("Version 1.00") and
    // revision ("Revision 2").
    QString versionText() const;
    QString revisionText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillTexts();
    void onMakerSiteClicked();
    void onLiveResultsClicked();

    Browser& browser_;
    const Settings& settings_;

    QFrame* panel_ = nullptr;
    Banner* banner_ = nullptr;
    QLabel* productNameLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* revisionLabel_ = nullptr;
    QLabel* createdLabel_ = nullptr; // "Created"
    QLabel* creationDateLabel_ = nullptr;
    LinkLabel* makerSiteLink_ = nullptr;   // host of the maker's site
    LinkLabel* liveResultsLink_ = nullptr; // host of the live results service
    QPushButton* okButton_ = nullptr;
};

// The host name of a web address from the settings ("www.skarvin.com"); the
// address itself when it names no host.
QString SiteName(const QString& address);
// A web address from the settings as a URL; a missing scheme means http.
QUrl SiteUrl(const QString& address);
