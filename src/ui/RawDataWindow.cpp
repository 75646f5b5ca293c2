#include "ui/RawDataWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

RawDataWindow::RawDataWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("rawDataWindow"));
    setWindowTitle(QStringLiteral("View Data"));
    setAccessibleName(windowTitle());
    resize(662, 444);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("logView"));
    Memo1->setAccessibleName(QStringLiteral("Raw data"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(rect());

    // Sits over the text area, as it always has.
    LogData = new QCheckBox(QStringLiteral("LogData"), this);
    LogData->setObjectName(QStringLiteral("logDataBox"));
    LogData->setAccessibleName(LogData->text());
    LogData->setChecked(true);
    LogData->setAutoFillBackground(true); // readable over the log's text
    LogData->adjustSize();
    LogData->move(504, 16);
    LogData->raise();

    setTabOrder(Memo1, LogData);

    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &RawDataWindow::flushLog);
}

void RawDataWindow::appendLine(const QString& text)
{
    if (!LogData->isChecked())
        return;
    pending_.append(text);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RawDataWindow::flushLog()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    // One append of all waiting lines: each line still becomes its own line.
    Memo1->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
}

void RawDataWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(rect());
}
