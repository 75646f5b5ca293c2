#pragma once
// The list of changes, created for each opening and destroyed when it closes.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ChangeListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeListDialog(QWidget* parent = nullptr);

    // Opens the window modally and destroys it when it closes.
    static void openModal(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* headingLabel_ = nullptr;
    QPlainTextEdit* changesView_ = nullptr;
    QPushButton* okButton_ = nullptr;
};
