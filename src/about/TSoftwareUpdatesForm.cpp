/*
 * Titles the window and runs it from the stack, so it is gone when exec() returns.
 */
#include "about/TSoftwareUpdatesForm.h"

TSoftwareUpdatesForm::TSoftwareUpdatesForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Software Changes - Skarvin Glidepane"));
}

void TSoftwareUpdatesForm::OpenModal(QWidget* parent)
{
    TSoftwareUpdatesForm form(parent);
    form.exec();
}
