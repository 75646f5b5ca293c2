// The raw data log: what it keeps, in which order, and LogData switching it;
// what Save Raw Data gets; following the end; selecting, copying and finding
// with the keyboard and the mouse; and that typing changes nothing.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>
#include <string>

#include "support/Child.h"
#include "ui/log/LogView.h"
#include "ui/log/RawDataWindow.h"

namespace {
LogView& View(const RawDataWindow& form)
{
    return Child<LogView>(form, "logView");
}

QStringList Lines(const RawDataWindow& form)
{
    QStringList lines;
    for (qsizetype i = 0; i < View(form).lineCount(); ++i)
        lines.append(View(form).lineText(i));
    return lines;
}

QCheckBox& LogDataBox(const RawDataWindow& form)
{
    return Child<QCheckBox>(form, "logDataBox");
}

QString Numbered(int i)
{
    return QStringLiteral("%1|Competitor|<Bib>%2</Bib>").arg(i).arg(i % 10);
}

// A shown, active log of count numbered lines.
struct ShownLog {
    explicit ShownLog(int count)
    {
        for (int i = 0; i < count; ++i)
            form.appendLine(Numbered(i));
        form.flushLog();
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        View(form).setFocus();
    }
    LogView& view() { return View(form); }
    RawDataWindow form;
};

TEST(RawDataWindowTest, LinesShowInOrderWithoutBeingFlushed)
{
    RawDataWindow form;
    const QStringList lines = {QStringLiteral("connected"), QStringLiteral("1|Software|<Software>QB</Software>"),
                               QString(), QStringLiteral("1")};
    for (const QString& line : lines)
        form.appendLine(line);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Lines(form) == lines; }, 2000));

    form.appendLine(QStringLiteral("2|x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Lines(form).size() == 5; }, 2000));
    EXPECT_EQ(Lines(form).last(), QStringLiteral("2|x"));
}

TEST(RawDataWindowTest, UncheckedLogDataLogsNothingShownOrHidden)
{
    RawDataWindow form;
    form.appendLine(QStringLiteral("a"));
    LogDataBox(form).setChecked(false);
    form.appendLine(QStringLiteral("b"));
    form.show();
    form.appendLine(QStringLiteral("c"));
    LogDataBox(form).setChecked(true);
    form.appendLine(QStringLiteral("d"));
    form.flushLog();
    EXPECT_EQ(Lines(form), QStringList({"a", "d"}));
    EXPECT_EQ(form.rawData(), QByteArray("a\nd\n"));
}

TEST(RawDataWindowTest, ClosingOnlyHides)
{
    RawDataWindow form;
    form.show();
    form.appendLine(QStringLiteral("kept"));
    form.close();
    EXPECT_FALSE(form.isVisible());
    form.appendLine(QStringLiteral("while hidden"));
    form.show();
    form.flushLog();
    EXPECT_EQ(Lines(form), QStringList({"kept", "while hidden"}));
}

// Placed before its frame is known, as it always was: its own centre on the
// centre of the screen's free area, and there it still is once shown.
TEST(RawDataWindowTest, OpensCentredOnTheScreen)
{
    RawDataWindow form;
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred = free.center() - form.rect().center();
    EXPECT_EQ(form.pos(), centred);
    form.show();
    EXPECT_EQ(form.pos(), centred);
}

// Each character stands for the byte received: the view shows it as it came
// (a no-break space stays one), and Save Raw Data gets the bytes back, also
// from chunks kept deflated, before the lines are shown, and a piece at a time.
TEST(RawDataWindowTest, SaveRawDataGetsTheBytesReceivedFromEveryChunk)
{
    RawDataWindow form;
    QByteArray expected;
    const QString odd = QStringLiteral("7|Name|<N>M\u00fcller\u00a0\u00ff\u0080</N>");
    for (int i = 0; i < 5000; ++i) {
        const QString line = i % 1000 == 1 ? odd : Numbered(i);
        form.appendLine(line);
        expected += line.toLatin1() + '\n';
    }
    EXPECT_EQ(form.rawData(), expected);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    EXPECT_TRUE(form.writeRawData(saved));
    EXPECT_EQ(saved.data(), expected);

    form.flushLog();
    EXPECT_EQ(View(form).lineCount(), 5000);
    EXPECT_EQ(View(form).lineText(4001), odd);
    EXPECT_EQ(View(form).lineText(4999), Numbered(4999));

    // A device that takes nothing fails the save.
    QBuffer closed;
    EXPECT_FALSE(form.writeRawData(closed));
}

TEST(RawDataWindowTest, FollowsTheEndUnlessScrolledUp)
{
    ShownLog log(500);
    LogView& view = log.view();
    EXPECT_TRUE(view.atEnd());
    const auto addLines = [&](int from, int count) {
        for (int i = from; i < from + count; ++i)
            log.form.appendLine(Numbered(i));
        log.form.flushLog();
    };
    addLines(500, 100);
    EXPECT_TRUE(view.atEnd());
    EXPECT_GT(view.firstVisibleLine(), 500);

    view.verticalScrollBar()->setValue(100);
    addLines(600, 100);
    EXPECT_EQ(view.firstVisibleLine(), 100);
    EXPECT_EQ(view.lineCount(), 700);

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view.atEnd());
    addLines(700, 10);
    EXPECT_TRUE(view.atEnd());
}

TEST(RawDataWindowTest, KeysPageThroughTheLog)
{
    ShownLog log(500);
    LogView& view = log.view();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    const qsizetype page = view.firstVisibleLine();
    EXPECT_GT(page, 5);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.firstVisibleLine(), 2 * page);
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.firstVisibleLine(), page);
    // Shift+End from the start of a line selects all of it.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(view.selectedText().endsWith(QStringLiteral("|Competitor|<Bib>") + QString::number(page % 10)
                                             + QStringLiteral("</Bib>")));
    EXPECT_EQ(view.selectedText().count(QLatin1Char('\n')), 0);
}

// A line far wider than the window: the scroll bar reaches its end, and
// the end of the line is where a click there lands.
TEST(RawDataWindowTest, ALongLineScrollsToItsEnd)
{
    ShownLog log(50);
    const QString wide = QStringLiteral("1|") + QString(3000, QLatin1Char('w')) + QStringLiteral("|END");
    log.form.appendLine(QString()); // an empty reply is drawn and selected too
    log.form.appendLine(wide);
    log.form.flushLog();
    LogView& view = log.view();
    // Its width is known once it has been drawn to its end.
    QScrollBar& across = *view.horizontalScrollBar();
    for (int i = 0; i < 3; ++i) {
        across.setValue(across.maximum());
        view.viewport()->repaint();
    }
    EXPECT_GE(across.maximum() + view.viewport()->width(), view.fontMetrics().horizontalAdvance(wide));
    across.setValue(0);

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(across.value(), 0);
    view.viewport()->repaint();
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(across.value(), 0);
    across.setValue(across.maximum());
    view.viewport()->repaint();
    const int lastRow = static_cast<int>(view.lineCount() - 1 - view.firstVisibleLine());
    const int y = lastRow * view.fontMetrics().lineSpacing() + 2;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(view.viewport()->width() - 2, y));
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), wide);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    view.viewport()->repaint();
    EXPECT_EQ(view.selectedText(), QLatin1Char('\n') + wide);
    const QPoint onTheEmptyLine(view.viewport()->width() - 2, y - view.fontMetrics().lineSpacing());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onTheEmptyLine);
    EXPECT_FALSE(view.hasSelection());
}

TEST(RawDataWindowTest, ShiftKeysAndCtrlASelectAndCtrlCCopies)
{
    ShownLog log(300);
    LogView& view = log.view();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    const QString threeLines = Numbered(0).mid(1) + QLatin1Char('\n') + Numbered(1) + QLatin1Char('\n') + "2|";
    EXPECT_EQ(view.selectedText(), threeLines);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), threeLines);

    // A move without Shift drops the selection.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_FALSE(view.hasSelection());

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QStringList all;
    for (int i = 0; i < 300; ++i)
        all << Numbered(i);
    EXPECT_EQ(QApplication::clipboard()->text(), all.join(QLatin1Char('\n')));
}

// A screen reader reads the line the cursor is on, as the keys move it,
// and hears that the log is read-only.
TEST(RawDataWindowTest, AScreenReaderGetsTheCursorsLine)
{
    ShownLog log(300);
    LogView& view = log.view();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::EditableText);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Raw data"));
    EXPECT_TRUE(reader->state().readOnly);
    QAccessibleTextInterface* text = reader->textInterface();
    ASSERT_NE(text, nullptr);

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(text->text(0, text->characterCount()), Numbered(1));
    EXPECT_EQ(reader->text(QAccessible::Value), Numbered(1));
    EXPECT_EQ(text->cursorPosition(), 1);
    EXPECT_EQ(text->selectionCount(), 0);

    // A selection from the line before ends at the cursor in this line.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(text->text(0, text->characterCount()), Numbered(2));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    // Out of range asks get what there is, not a crash.
    EXPECT_EQ(text->text(-5, 1000), Numbered(2));
}

TEST(RawDataWindowTest, DraggingTheMouseSelectsWholeLines)
{
    ShownLog log(300);
    LogView& view = log.view();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    const int line = view.fontMetrics().lineSpacing();
    QWidget* area = view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, line + line / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(area->width() - 30, 3 * line + line / 2),
                     area->mapToGlobal(QPointF(area->width() - 30, 3 * line + line / 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 30, 3 * line + line / 2));
    EXPECT_EQ(view.selectedText(), Numbered(1) + QLatin1Char('\n') + Numbered(2) + QLatin1Char('\n') + Numbered(3));
    // The right-click menu's Copy, for the mouse alone.
    Child<QAction>(view, "copyAction").trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), view.selectedText());
}

// Held above the view, the mouse goes on selecting upward until released.
TEST(RawDataWindowTest, DraggingAboveTheViewScrollsUpUntilReleased)
{
    ShownLog log(300);
    LogView& view = log.view();
    const qsizetype top = view.firstVisibleLine();
    const int line = view.fontMetrics().lineSpacing();
    QWidget* area = view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, line / 2));
    QMouseEvent above(QEvent::MouseMove, QPointF(1, -10), area->mapToGlobal(QPointF(1, -10)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &above);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.firstVisibleLine() <= top - 3; }, 3000));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(1, -10));
    const qsizetype released = view.firstVisibleLine();
    QTest::qWait(200);
    EXPECT_EQ(view.firstVisibleLine(), released);
    EXPECT_EQ(view.selectedText().count(QLatin1Char('\n')), top - released);
}

// Typing into the record of what was received changes nothing.
TEST(RawDataWindowTest, TypingChangesNothing)
{
    ShownLog log(20);
    LogView& view = log.view();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&view, QStringLiteral("typed"));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(&view, key);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << Numbered(i);
    EXPECT_EQ(Lines(log.form), lines);
    EXPECT_EQ(log.form.rawData(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
}

TEST(RawDataWindowTest, CtrlFFindsForwardAndBackWrapsAndSaysWhenNothingIsFound)
{
    ShownLog log(400);
    log.form.appendLine(QStringLiteral("400|Course|<Finish>ZZ</Finish>"));
    log.form.appendLine(QStringLiteral("401|x"));
    log.form.flushLog();
    LogView& view = log.view();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    auto& edit = Child<QLineEdit>(log.form, "findEdit");
    auto& status = Child<QLabel>(log.form, "findStatus");
    ASSERT_TRUE(Child<QWidget>(log.form, "findBar").isVisible());
    EXPECT_TRUE(edit.hasFocus());

    // The line of the selected match, by selecting back to its start.
    const auto matchLine = [&] {
        QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
        return view.selectedText();
    };
    QTest::keyClicks(&edit, QStringLiteral("<bib>7"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(view.selectedText(), QStringLiteral("<Bib>7"));
    EXPECT_EQ(status.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Return);
    Child<QPushButton>(log.form, "findNextButton").click();
    EXPECT_EQ(matchLine(), QStringLiteral("27|Competitor|"));
    QTest::keyClick(&view, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(matchLine(), QStringLiteral("17|Competitor|"));
    // Back from the top goes round to the last one, scrolled into sight.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    Child<QPushButton>(log.form, "findPreviousButton").click();
    EXPECT_EQ(view.selectedText(), QStringLiteral("<Bib>7"));
    EXPECT_GT(view.firstVisibleLine(), 300);
    EXPECT_EQ(matchLine(), QStringLiteral("397|Competitor|"));

    // The only match: forward wraps round to it, and so does backward.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("finish>zz"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(view.selectedText(), QStringLiteral("Finish>ZZ"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(view.selectedText(), QStringLiteral("Finish>ZZ"));
    QTest::keyClick(&edit, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("Finish>ZZ"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("no such text"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(status.text(), QStringLiteral("Not found"));
    EXPECT_EQ(view.selectedText(), QStringLiteral("Finish>ZZ"));

    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_FALSE(Child<QWidget>(log.form, "findBar").isVisible());
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(view.geometry().bottom(), log.form.rect().bottom());
}

// The LogData box covers no text: the log starts below it, with or without
// the find bar, however the window is sized.
TEST(RawDataWindowTest, TheLogDataBoxCoversNoLine)
{
    ShownLog log(50);
    const QCheckBox& box = LogDataBox(log.form);
    for (const QSize size : {QSize(662, 444), QSize(300, 200), QSize(1600, 900)}) {
        SCOPED_TRACE(size.width());
        log.form.resize(size);
        for (const bool find : {false, true}) {
            if (find)
                QTest::keyClick(&log.view(), Qt::Key_F, Qt::ControlModifier);
            EXPECT_TRUE(box.isVisible());
            EXPECT_FALSE(box.geometry().intersects(log.view().geometry()));
            EXPECT_TRUE(log.form.rect().contains(box.geometry()));
        }
    }
}
} // namespace
