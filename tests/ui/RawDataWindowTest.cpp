// The raw data log: what it keeps, in which order, and LogData switching it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/RawDataWindow.h"

namespace {
QStringList Lines(const RawDataWindow& form)
{
    return form.Memo1->toPlainText().split(QLatin1Char('\n'));
}

TEST(ViewDataForm, LinesShowInOrderWithoutBeingFlushed)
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

TEST(ViewDataForm, UncheckedLogDataLogsNothingShownOrHidden)
{
    RawDataWindow form;
    form.appendLine(QStringLiteral("a"));
    form.LogData->setChecked(false);
    form.appendLine(QStringLiteral("b"));
    form.show();
    form.appendLine(QStringLiteral("c"));
    form.LogData->setChecked(true);
    form.appendLine(QStringLiteral("d"));
    form.flushLog();
    EXPECT_EQ(Lines(form), QStringList({"a", "d"}));
}

TEST(ViewDataForm, ClosingOnlyHides)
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
} // namespace
