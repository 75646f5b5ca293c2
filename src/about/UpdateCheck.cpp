#include "about/UpdateCheck.h"

UpdateCheck::UpdateCheck(TSoftwareUpdateForm& offer, MessageBoxes& boxes, Browser& browser, QObject* parent)
    : QObject(parent), offer_(offer), boxes_(boxes), browser_(browser)
{
}

bool UpdateCheck::CheckForUpdates()
{
    return false;
}
