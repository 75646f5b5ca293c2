#pragma once
// The raw data log: every reply line received while "LogData" is checked.
// Created hidden at start-up; closing it only hides it; never cleared.

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

class RawDataWindow : public QWidget {
    Q_OBJECT
public:
    // Lines wait at most this long before they show, so a catch-up of
    // thousands of replies costs a few appends instead of one per line.
    static constexpr int FlushDelayMs = 100;

    explicit RawDataWindow(QWidget* parent = nullptr);

    // Appends text as a new last line when LogData is checked, shown or not.
    void appendLine(const QString& text);
    // Puts the lines still waiting into the log view now.
    void flushLog();
    // Every line logged, as the bytes received with an LF after each: what
    // Save Raw Data writes. Edits made in the view are not part of it.
    const QByteArray& rawData() const { return received_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* logView_ = nullptr;
    QCheckBox* logDataBox_ = nullptr;
    QStringList pending_;
    QByteArray received_;
    QTimer flushTimer_;
};
