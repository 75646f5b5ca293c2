#include "platform/FileDialogs.h"

#include <QFileDialog>

QString QtFileDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                    const QString& filters)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters);
}

QString QtFileDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filters)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filters);
}
