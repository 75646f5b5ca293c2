#pragma once
// Choosing a file to save or open, behind a seam so tests name the file
// instead of working a dialog.

#include <QString>
#include <QStringList>

class QWidget;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or empty when the user cancelled. filters as Qt's
    // file dialogs take them ("CSV files (*.csv);;PDF files (*.pdf)"); a
    // name given without a suffix gets the chosen filter's.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filters) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filters) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filters) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filters) override;
};

// Answers with the paths it is given, one per call, and keeps the captions asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(caption);
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(caption);
    }
    QStringList answers;
    QStringList captions;

private:
    QString next(const QString& caption)
    {
        captions.append(caption);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
