#pragma once
// The about box, also the splash screen while the connect window first shows.

#include <QDialog>

class QLabel;
class QPushButton;
class Browser;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(Browser& browser, QWidget* parent = nullptr);

    // The splash hides the OK button; EndSplash closes the box and shows it again.
    void ShowAsSplash();
    void EndSplash();

    QLabel* Version = nullptr;       // "Version 1.00"
    QLabel* RevisionLabel = nullptr; // "Revision 2"
    QPushButton* OKButton = nullptr;

private:
    Browser& browser_;
};
