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

    // In English; shown in the language of the windows.
    static inline const QString VersionChangedNote = QString::fromLatin1(QT_TRANSLATE_NOOP(
        "UpdateOfferDialog", "The Version Number has changed, so you *SHOULD* Download and Install now!"));
    static inline const QString SameVersionNote = QString::fromLatin1(QT_TRANSLATE_NOOP("UpdateOfferDialog",
        "This does not include a Version change so you may not need the update, please read the changes and decide..."));

    // The note over the changes: the one for a new version number, or the
    // one for changes to the same version.
    void setVersionChanged(bool changed);
    // The change text, one change a line.
    void clearChanges();
    void appendChange(const QString& change);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrentVersion();

    AboutDialog& aboutBox_;

    QFrame* topPanel_ = nullptr;
    Banner* banner_ = nullptr;
    QLabel* currentVersionLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QPlainTextEdit* changesView_ = nullptr;
    QFrame* bottomPanel_ = nullptr;
    QLabel* questionLabel_ = nullptr; // "Download and Install?"
    QPushButton* yesButton_ = nullptr;
    QPushButton* noButton_ = nullptr;
};
