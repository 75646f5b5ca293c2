#include "platform/ErrorGuard.h"

QString DefaultErrorText(const QString& message)
{
    // The default error box adds a full stop unless the text already ends in one.
    if (message.isEmpty() || message.endsWith(QLatin1Char('.')))
        return message;
    return message + QLatin1Char('.');
}

void ShowDefaultError(MessageBoxes& boxes, QWidget* parent, const std::exception& error)
{
    boxes.show(parent, MessageBoxes::Kind::Error, ApplicationTitle,
               DefaultErrorText(QString::fromUtf8(error.what())));
}
