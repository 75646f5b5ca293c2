/*
 * Joins the program's name, version and revision with a connection phrase, a template whose %1
 * takes the address, into the main window's caption.
 */
#include "display/WindowCaption.h"

#include "base/Translatable.h"
#include "base/Version.h"

const char* const ConnectedToEnglish = GP_TRANSLATE_NOOP("Caption", "connected to Quenby Software on %1");

Text ConnectedCaption(const Text& address, const Text& connectedTo)
{
    Text caption = u"Skarvin Glidepane     Version ";
    caption += ProgramVersion;
    caption += u" rev ";
    caption += ProgramRevision;
    caption += u"     ";
    caption += FillTemplate(connectedTo, {address});
    return caption;
}
