#pragma once
// The list of changes, created for each opening and destroyed when it closes.

#include <QDialog>

class TSoftwareUpdatesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSoftwareUpdatesForm(QWidget* parent = nullptr);

    // Opens the window modally and destroys it when it closes.
    static void OpenModal(QWidget* parent);
};
