/*
 * Lays a results table out on any paged device and can write it as a PDF through the same code.
 * Everything is measured in line heights of the device's own font, so rowsPerPage, pageCount and
 * paint agree only as long as they share LineHeight and PageArea. paint works out pages and
 * columns first, then repeats the head, the headings and the page number on each page around that
 * page's slice of rows. writePdf sets up an A4 landscape writer and hands it to paint.
 */
#include "ui/results/ResultsPrint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <set>

#include "base/Errors.h"

namespace {
constexpr double BodyPoints = 9;
constexpr double TitlePoints = 12;
// The race lines, the printing line, the list's order and filter, and a gap
// before the headings.
constexpr int HeadLines = 7;

// The font is bound to the device, so its size in pixels follows the resolution: 9 points at 300
// dpi are 37.5 pixels.
QFont BodyFont(QPagedPaintDevice& device, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(BodyPoints);
    font.setBold(bold);
    return QFont(font, &device);
}

double LineHeight(QPagedPaintDevice& device)
{
    // Measured in bold and widened by a quarter. Body rows use it as well, so one number serves
    // the whole page.
    return QFontMetricsF(BodyFont(device, true)).lineSpacing() * 1.25;
}

QRectF PageArea(QPagedPaintDevice& device)
{
    // Painting starts at the top left of the printable area.
    const QRect printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return QRectF(0, 0, printable.width(), printable.height());
}

QString Tr(const char* text)
{
    // Free functions have no tr() of their own, so the translation context is named here.
    return QCoreApplication::translate("ResultsPrint", text);
}

QString Joined(const std::set<Text>& values)
{
    QStringList texts;
    for (const Text& value : values)
        texts << QString::fromStdU16String(value);
    return texts.join(QStringLiteral(", "));
}

// How the list on paper was chosen: its order, and who of the race it holds.
QString ListLine(const ResultsTable& table)
{
    QStringList parts;
    if (!table.SortedBy.empty())
        parts << Tr("Sorted by %1").arg(QString::fromStdU16String(table.SortedBy));
    const ListFilter& filter = table.Filter;
    // With neither an order nor a filter the line is empty, though paint still leaves its room.
    if (!filter.Active())
        return parts.join(QStringLiteral("  \u00B7  "));
    // Sorted by Name with classes A and B and club C, the line reads "Sorted by Name", a dot, then
    // "Filtered: only classes A, B, clubs C" and the note on the rank.
    QStringList only;
    if (!filter.Classes.empty())
        only << Tr("classes %1").arg(Joined(filter.Classes));
    if (!filter.Teams.empty())
        only << Tr("teams %1").arg(Joined(filter.Teams));
    if (!filter.Clubs.empty())
        only << Tr("clubs %1").arg(Joined(filter.Clubs));
    parts << Tr("Filtered: only %1 (Rank is of the whole race)").arg(only.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("  \u00B7  "));
}
} // namespace

ResultsPrint::ResultsPrint(const ResultsTable& table, const QDateTime& printedAt)
    : table_(table), printedAt_(printedAt)
{
}

int ResultsPrint::rowsPerPage(QPagedPaintDevice& device) const
{
    const double line = LineHeight(device);
    // The head, the headings row and the page number's line.
    const double room = PageArea(device).height() - line * (HeadLines + 1 + 2);
    // At least one row even on a tiny page, since pageCount divides by this.
    return std::max(1, static_cast<int>(room / line));
}

int ResultsPrint::pageCount(QPagedPaintDevice& device) const
{
    const int rows = static_cast<int>(table_.Rows.size());
    const int perPage = rowsPerPage(device);
    // Rounds up. At 30 rows a page, 60 rows give 89 / 30 = 2 pages and 61 give 90 / 30 = 3. An
    // empty table still gets one page, with its head and headings.
    return std::max(1, (rows + perPage - 1) / perPage);
}

int ResultsPrint::paint(QPagedPaintDevice& device) const
{
    const int pages = pageCount(device);
    const int perPage = rowsPerPage(device);
    const QRectF area = PageArea(device);
    const double line = LineHeight(device);

    // Columns share the width as the list's layout shares it.
    std::vector<double> left;
    std::vector<double> width;
    // The percentages need not add up to 100. For 10, 30 and 40 the sum is 80, and a width of 800
    // is split into 100, 300 and 400. The lower bound of 1 avoids a division by zero.
    const int percentSum = std::max(1, std::accumulate(table_.WidthPercents.begin(), table_.WidthPercents.end(), 0));
    double x = 0;
    for (size_t c = 0; c < table_.Headings.size(); ++c) {
        // A heading without a percentage gets no width, but when the table has no percentages at
        // all the columns share the width equally.
        const int percent = c < table_.WidthPercents.size() ? table_.WidthPercents[c] : 0;
        const double w = table_.WidthPercents.empty() ? area.width() / static_cast<double>(table_.Headings.size())
                                                      : area.width() * percent / percentSum;
        left.push_back(x);
        width.push_back(w);
        x += w;
    }

    QPainter painter;
    // Nothing is drawn before this test, so a device that cannot be opened ends in the exception
    // and not in an empty result.
    if (!painter.begin(&device))
        throw GlidepaneError("The printer cannot be started.");
    QFont title = BodyFont(device, true);
    title.setPointSizeF(TitlePoints);
    const QFont body = BodyFont(device);
    const QFont bold = BodyFont(device, true);
    const QString printed = Tr("Unofficial results, printed %1")
                                .arg(QLocale().toString(printedAt_, QLocale::LongFormat));
    const QString listLine = ListLine(table_);
    // Measures with the painter's current font, so the font must be set before the call. The 4
    // taken off the width are the 2 left free on each side of the box.
    auto cellText = [&painter](const QString& text, const QRectF& box) {
        const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(box.width() - 4));
        painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    };

    for (int page = 0; page < pages; ++page) {
        // The device already stands on its first page when painting begins; a call there would
        // leave a blank sheet in front.
        if (page > 0)
            device.newPage();
        double y = 0;
        for (size_t i = 0; i < table_.RaceLines.size(); ++i) {
            painter.setFont(i == 0 ? title : body);
            painter.drawText(QRectF(0, y, area.width(), line * (i == 0 ? 1.4 : 1)), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdU16String(table_.RaceLines[i]));
            y += line * (i == 0 ? 1.4 : 1);
        }
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter, printed);
        y += line;
        painter.setFont(body);
        painter.drawText(QRectF(0, y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter, listLine);
        // Jumps to a fixed line whatever the head used, as rowsPerPage counts on it. Four race
        // lines take 1.4 + 3 and the two lines after them 2, which makes 6.4 of the 7 and leaves a
        // small gap.
        y = line * HeadLines;

        for (size_t c = 0; c < table_.Headings.size(); ++c)
            cellText(QString::fromStdU16String(table_.Headings[c]), QRectF(left[c], y, width[c], line));
        y += line;
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));

        painter.setFont(body);
        const size_t first = static_cast<size_t>(page) * static_cast<size_t>(perPage);
        // On the third page of 61 rows at 30 a page, first is 60 and last is 61, so one row is
        // drawn.
        const size_t last = std::min(table_.Rows.size(), first + static_cast<size_t>(perPage));
        for (size_t r = first; r < last; ++r) {
            const std::vector<Text>& row = table_.Rows[r];
            // A row shorter than the headings leaves its last columns blank; cells beyond the
            // headings are not drawn.
            for (size_t c = 0; c < row.size() && c < left.size(); ++c)
                cellText(QString::fromStdU16String(row[c]), QRectF(left[c], y, width[c], line));
            y += line;
        }

        // Placed from the bottom edge, in the lines kept free at the foot, so it stays put when
        // the last page is short.
        painter.drawText(QRectF(0, area.height() - line, area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                         Tr("Page %1 of %2").arg(page + 1).arg(pages));
    }
    painter.end();
    return pages;
}

void ResultsPrint::writePdf(const QString& path) const
{
    {
        // The inner block destroys the writer before the size test below, so the file is finished
        // and closed by then.
        QPdfWriter writer(path);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        writer.setResolution(300);
        // Needs at least one race line in the table.
        writer.setTitle(QString::fromStdU16String(table_.RaceLines[0]));
        writer.setCreator(QStringLiteral("Glidepane"));
        paint(writer);
    }
    // A file that is missing or empty has size 0, and both count as a failed write.
    if (QFile(path).size() == 0)
        throw GlidepaneError(QStringLiteral("%1 cannot be written.").arg(path).toStdString());
}
