#pragma once
// The raw data log: every reply line received while "LogData" is checked.
// Created hidden at start-up; closing it only hides it; never cleared.

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "session/LogStore.h"

class QCheckBox;
class QIODevice;
class QLabel;
class QLineEdit;
class LogView;

class RawDataWindow : public QWidget {
    Q_OBJECT
public:
    // Lines wait at most this long before they show, so a catch-up of
    // thousands of replies costs a few appends instead of one per line.
    static constexpr int FlushDelayMs = 100;

    explicit RawDataWindow(QWidget* parent = nullptr);
    ~RawDataWindow() override;

    // Appends text as a new last line when LogData is checked, shown or not.
    void appendLine(const QString& text);
    // Puts the lines still waiting into the log view now.
    void flushLog();
    // Every line logged, as the bytes received with an LF after each: what
    // Save Raw Data writes. A whole copy: writeRawData saves without one.
    QByteArray rawData() const;
    // Writes what rawData holds to device a piece at a time; false when a
    // write fails.
    bool writeRawData(QIODevice& device) const;

    // Ctrl+F: the find bar under the log, its text selected.
    void showFindBar();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    void findNext(bool forward);
    void hideFindBar();

    LogStore store_;
    LogView* logView_ = nullptr;
    QCheckBox* logDataBox_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QTimer flushTimer_;
};
