/*
 * Asks for a path with Qt's own file dialogs. Opening returns the answer as it is; saving may add
 * a suffix first.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

QString QtFileDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                    const QString& filters)
{
    QString chosenFilter;
    QString path = QFileDialog::getSaveFileName(parent, caption, suggested, filters, &chosenFilter);
    // A name typed without a suffix takes the one of the file type chosen.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*(\\.[A-Za-z0-9]+)"));
    // "CSV files (*.csv)" captures ".csv", so "results" becomes "results.csv"; of several patterns
    // the first counts. "All files (*)" does not match and leaves the name alone, and a cancelled
    // dialog's empty path stays empty.
    const QRegularExpressionMatch match = firstPattern.match(chosenFilter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && match.hasMatch())
        path += match.captured(1);
    return path;
}

QString QtFileDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filters)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filters);
}
