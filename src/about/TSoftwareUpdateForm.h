#pragma once
// The update offer window, created at start-up and reused.

#include <QDialog>

class TAboutBox;

class TSoftwareUpdateForm : public QDialog {
    Q_OBJECT
public:
    TSoftwareUpdateForm(TAboutBox& aboutBox, QWidget* parent = nullptr);

private:
    TAboutBox& aboutBox_;
};
