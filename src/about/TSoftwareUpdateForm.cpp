/*
 * Sets the title and keeps the about box by reference, without owning it.
 */
#include "about/TSoftwareUpdateForm.h"

TSoftwareUpdateForm::TSoftwareUpdateForm(TAboutBox& aboutBox, QWidget* parent)
    : QDialog(parent), aboutBox_(aboutBox)
{
    setWindowTitle(QStringLiteral("Glidepane - Updated Software Available"));
}
