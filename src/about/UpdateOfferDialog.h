#pragma once
// The update offer window, created at start-up and reused. It closes with
// Accepted for Yes and Rejected for No.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Banner;
class AboutDialog;

class UpdateOfferDialog : public QDialog {
    Q_OBJECT
public:
    UpdateOfferDialog(AboutDialog& aboutBox, QWidget* parent = nullptr);

    static inline const QString VersionChangedNote =
        QStringLiteral("The Version Number has changed, so you *SHOULD* Download and Install now!");
    static inline const QString SameVersionNote = QStringLiteral(
        "This does not include a Version change so you may not need the update, please read the changes and decide...");

    QFrame* TopPanel = nullptr;
    Banner* Image1 = nullptr;
    QLabel* CurrentLabel = nullptr;
    QLabel* NoteLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the change text
    QFrame* BottomPanel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AboutDialog& aboutBox_;
};
