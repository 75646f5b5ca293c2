/*
 * Collects received lines in a store and shows them in a log view, with a find bar below.
 * appendLine writes to the store at once but only arms a timer; flushLog later tells the view how
 * many lines there are, so the view may lag behind the store for a moment. Saving reads the store
 * and needs no flush, while a search flushes first. The children are placed by hand in
 * placeChildren, which has to run after each change of the window's size or the find bar's
 * visibility.
 */
#include "ui/log/RawDataWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "platform/WindowPlacement.h"
#include "ui/log/LogView.h"

RawDataWindow::RawDataWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("rawDataWindow"));
    setWindowTitle(tr("View Data"));
    setAccessibleName(windowTitle());
    resize(662, 444);
    CenterOnScreen(*this);

    logView_ = new LogView(store_, this);
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setAccessibleName(tr("Raw data"));
    // Always on, so the text keeps its width when the log outgrows the window.
    logView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // In a strip of its own above the text: over the text it hid the ends
    // of the first lines.
    logDataBox_ = new QCheckBox(tr("LogData"), this);
    logDataBox_->setObjectName(QStringLiteral("logDataBox"));
    logDataBox_->setAccessibleName(logDataBox_->text());
    logDataBox_->setChecked(true);
    // No layout manages this box, so it takes its size here; placeChildren reads its height to
    // work out the strip.
    logDataBox_->adjustSize();

    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("findBar"));
    auto* findLabel = new QLabel(tr("Find:"), findBar_);
    findLabel->setObjectName(QStringLiteral("findLabel"));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    findEdit_->setAccessibleName(tr("Find"));
    findLabel->setBuddy(findEdit_);
    auto* previousButton = new QPushButton(tr("Previous"), findBar_);
    previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    auto* nextButton = new QPushButton(tr("Next"), findBar_);
    nextButton->setObjectName(QStringLiteral("findNextButton"));
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(QStringLiteral("findStatus"));
    auto* closeButton = new QPushButton(tr("Close"), findBar_);
    closeButton->setObjectName(QStringLiteral("findCloseButton"));
    for (QPushButton* button : {previousButton, nextButton, closeButton}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }
    auto* findRow = new QHBoxLayout(findBar_);
    findRow->setContentsMargins(4, 2, 4, 2);
    findRow->addWidget(findLabel);
    findRow->addWidget(findEdit_, 1);
    findRow->addWidget(previousButton);
    findRow->addWidget(nextButton);
    findRow->addWidget(findStatus_, 1);
    findRow->addWidget(closeButton);
    // Hidden explicitly, or Qt would show it together with the window.
    findBar_->hide();

    setTabOrder(logView_, logDataBox_);
    setTabOrder(logDataBox_, findEdit_);
    // Uses the box, the log view and the find bar, so it comes after all three are made.
    placeChildren();

    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &RawDataWindow::flushLog);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, &RawDataWindow::showFindBar);
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, [this] { findNext(true); });
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this,
            [this] { findNext(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_);
    // Esc closes the bar only while the focus is inside it; elsewhere in the window this shortcut
    // does not take the key.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &RawDataWindow::hideFindBar);
    // Return searches forward, Shift+Return backward.
    connect(findEdit_, &QLineEdit::returnPressed, this,
            [this] { findNext(!(QApplication::keyboardModifiers() & Qt::ShiftModifier)); });
    // A "Not found" belongs to the old text, so it goes as soon as the user edits it.
    connect(findEdit_, &QLineEdit::textEdited, findStatus_, &QLabel::clear);
    connect(nextButton, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(previousButton, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(closeButton, &QPushButton::clicked, this, &RawDataWindow::hideFindBar);
}

RawDataWindow::~RawDataWindow() = default;

void RawDataWindow::appendLine(const QString& text)
{
    // A line that comes while the box is unchecked is dropped for good, not kept for later.
    if (!logDataBox_->isChecked())
        return;
    const QByteArray bytes = text.toUtf8();
    store_.Append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // A running timer is left alone. Lines at 0, 40 and 90 ms all show at about 100 ms; restarting
    // it for each line would put the display off for as long as lines keep coming.
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void RawDataWindow::flushLog()
{
    // When a search calls this early, the pending timeout has nothing left to do.
    flushTimer_.stop();
    logView_->showLines(static_cast<qsizetype>(store_.LineCount()));
}

QByteArray RawDataWindow::rawData() const
{
    QByteArray bytes;
    // Latin-1 text is never longer than the UTF-8 it comes from.
    bytes.reserve(static_cast<qsizetype>(store_.ByteCount()));
    // Each chunk is decoded by itself, which relies on no chunk ending in the middle of a
    // multi-byte character.
    store_.ForEachChunk([&](std::string_view chunk) {
        // One character per byte received, so Latin-1 gives the bytes back.
        bytes += QString::fromUtf8(chunk.data(), static_cast<qsizetype>(chunk.size())).toLatin1();
        return true;
    });
    return bytes;
}

bool RawDataWindow::writeRawData(QIODevice& device) const
{
    return store_.ForEachChunk([&](std::string_view chunk) {
        // Pure ASCII has the same bytes in UTF-8 and Latin-1, so such a chunk is written without
        // conversion. Any byte with the high bit set needs the detour: C3 A9 in the store goes out
        // as the single byte E9. A short write counts as a failure.
        const bool plain = std::all_of(chunk.begin(), chunk.end(), [](char c) { return (c & 0x80) == 0; });
        if (plain)
            return device.write(chunk.data(), static_cast<qint64>(chunk.size())) == static_cast<qint64>(chunk.size());
        const QByteArray bytes = QString::fromUtf8(chunk.data(), static_cast<qsizetype>(chunk.size())).toLatin1();
        return device.write(bytes) == bytes.size();
    });
}

void RawDataWindow::showFindBar()
{
    findBar_->show();
    // After show, because placeChildren gives the bar a height only when it is visible.
    placeChildren();
    findEdit_->setFocus(Qt::ShortcutFocusReason);
    findEdit_->selectAll();
}

void RawDataWindow::hideFindBar()
{
    findBar_->hide();
    findStatus_->clear();
    placeChildren();
    logView_->setFocus(Qt::OtherFocusReason);
}

void RawDataWindow::findNext(bool forward)
{
    // The shortcuts also work with the bar closed. It opens first, and text left from an earlier
    // search is then searched for at once; without any, the user gets to type.
    if (!findBar_->isVisible()) {
        showFindBar();
        if (findEdit_->text().isEmpty())
            return;
    }
    flushLog(); // a match among the lines still waiting is found too
    const bool found = logView_->find(findEdit_->text(), forward);
    // An empty search text is no failed search, so it leaves the status blank.
    findStatus_->setText(found || findEdit_->text().isEmpty() ? QString() : tr("Not found"));
}

void RawDataWindow::placeChildren()
{
    // With a window 444 high, a box 20 high and a visible bar of 30, the strip is 24, the log gets
    // 390 from y = 24, and the bar starts at 414. A hidden bar counts as 0 and its room goes to
    // the log.
    const int barHeight = findBar_->isVisible() ? findBar_->sizeHint().height() : 0;
    constexpr int Margin = 2;
    const int strip = logDataBox_->height() + 2 * Margin;
    logDataBox_->move(6, Margin);
    logView_->setGeometry(0, strip, width(), height() - strip - barHeight);
    findBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void RawDataWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}
