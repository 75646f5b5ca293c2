#pragma once
// The results list on paper and in a PDF: the race lines, the time of
// printing and "Unofficial results" at the top of every page, then the
// column headings and as many competitors as fit, "Page n of m" at the foot.

#include <QDateTime>

#include "display/ResultsTable.h"

class QPagedPaintDevice;

class ResultsPrint {
public:
    ResultsPrint(const ResultsTable& table, const QDateTime& printedAt);

    // Competitors on one page of device.
    int rowsPerPage(QPagedPaintDevice& device) const;
    int pageCount(QPagedPaintDevice& device) const;
    // Paints every page; returns how many.
    int paint(QPagedPaintDevice& device) const;
    // Writes the layout as an A4 landscape PDF. Throws GlidepaneError when
    // the file cannot be written.
    void writePdf(const QString& path) const;

private:
    ResultsTable table_;
    QDateTime printedAt_;
};
