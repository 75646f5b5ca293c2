#pragma once
// The language of the windows: the system's, or the one the Language
// setting names. English is built in; any other language is a translation
// shipped inside the program (":/translations/glidepane_<code>.qm").

#include <QLocale>
#include <QString>

class QCoreApplication;

// The language a code and the system's languages choose: code when set
// ("de", "de_AT" and "de-CH" all choose "de"), else the first of the
// system's languages that has a translation, else English ("en").
QString ChooseLanguage(const QString& code, const QStringList& systemLanguages);

// Installs the translation of language into the application; for any
// language but English, dates and numbers follow its conventions too.
// False when there is no translation for it (English is kept).
bool InstallLanguage(QCoreApplication& application, const QString& language);

// A language other than English is installed and is the default locale:
// dates, the clock and the events' names then follow it.
bool OtherLanguageInstalled();

// Whether a translation of the windows into language is shipped.
bool HasTranslation(const QString& language);
