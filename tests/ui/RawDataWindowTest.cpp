// The raw data log: what it keeps, in which order, and LogData switching it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <stdexcept>
#include <string>

#include "support/Child.h"
#include "ui/RawDataWindow.h"

namespace {
QStringList Lines(const RawDataWindow& form)
{
    return Child<QPlainTextEdit>(form, "logView").toPlainText().split(QLatin1Char('\n'));
}

QCheckBox& LogDataBox(const RawDataWindow& form)
{
    return Child<QCheckBox>(form, "logDataBox");
}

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
} // namespace
