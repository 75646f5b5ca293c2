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

    // The splash hides the OK button; EndSplash closes the box and shows it again.
    // The caller processes pending events once after ShowAsSplash so it is drawn.
    void ShowAsSplash();
    void EndSplash();

    QFrame* Panel1 = nullptr;
    Banner* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;       // "Version 1.00"
    QLabel* RevisionLabel = nullptr; // "Revision 2"
    QLabel* Label3 = nullptr;        // "Created"
    QLabel* DateCreated = nullptr;
    LinkLabel* Label1 = nullptr;     // host of the maker's site
    LinkLabel* Label2 = nullptr;     // host of the live results service
    QPushButton* OKButton = nullptr;

    void FormCreate();
    void Label1Click();
    void Label2Click();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Browser& browser_;
    const Settings& settings_;
};

// The host name of a web address from the settings ("www.skarvin.com"); the
// address itself when it names no host.
QString SiteName(const QString& address);
// A web address from the settings as a URL; a missing scheme means http.
QUrl SiteUrl(const QString& address);
