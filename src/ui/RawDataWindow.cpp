#include "ui/RawDataWindow.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "platform/WindowPlacement.h"

RawDataWindow::RawDataWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("rawDataWindow"));
    setWindowTitle(tr("View Data"));
    setAccessibleName(windowTitle());
    resize(662, 444);
    CenterOnScreen(*this);

    logView_ = new QPlainTextEdit(this);
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setAccessibleName(tr("Raw data"));
    logView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView_->setGeometry(rect());

    // Sits over the text area, as it always has.
    logDataBox_ = new QCheckBox(tr("LogData"), this);
    logDataBox_->setObjectName(QStringLiteral("logDataBox"));
    logDataBox_->setAccessibleName(logDataBox_->text());
    logDataBox_->setChecked(true);
    logDataBox_->setAutoFillBackground(true); // readable over the log's text
    logDataBox_->adjustSize();
    logDataBox_->move(504, 16);
    logDataBox_->raise();

    setTabOrder(logView_, logDataBox_);

    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &RawDataWindow::flushLog);
}

void RawDataWindow::appendLine(const QString& text)
{
    if (!logDataBox_->isChecked())
        return;
    pending_.append(text);
    // One character per byte received, so Latin-1 gives the bytes back.
    received_ += text.toLatin1();
    received_ += '\n';
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RawDataWindow::flushLog()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    // One append of all waiting lines: each line still becomes its own line.
    logView_->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
}

void RawDataWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    logView_->setGeometry(rect());
}
