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

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
