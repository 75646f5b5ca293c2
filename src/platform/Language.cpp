/*
 * Picks the language of the windows and installs its translation from the program's resources.
 * ChooseLanguage reduces codes to their base language, InstallLanguage loads the translators and
 * sets the default locale, and OtherLanguageInstalled compares that locale with the language
 * remembered at installation.
 */
#include "platform/Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace {
const QString English = QStringLiteral("en");

QString TranslationFile(const QString& language)
{
    return QStringLiteral(":/translations/glidepane_%1.qm").arg(language);
}

// "de_AT", "de-CH" and "DE" all name German.
QString BaseLanguage(const QString& code)
{
    return code.trimmed().section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
}
} // namespace

bool HasTranslation(const QString& language)
{
    return language == English || QFile::exists(TranslationFile(language));
}

QString ChooseLanguage(const QString& code, const QStringList& systemLanguages)
{
    // A code that is set wins even without a translation; InstallLanguage then returns false for
    // it.
    if (!BaseLanguage(code).isEmpty())
        return BaseLanguage(code);
    // With only "de" shipped, "fr_CA" then "de_AT" gives "de".
    for (const QString& system : systemLanguages) {
        const QString language = BaseLanguage(system);
        if (HasTranslation(language))
            return language;
    }
    return English;
}

namespace {
// The language InstallLanguage put in, other than English.
QString& InstalledLanguage()
{
    static QString installed;
    return installed;
}
} // namespace

bool OtherLanguageInstalled()
{
    const QString& installed = InstalledLanguage();
    // Both must hold, so a default locale changed to another language afterwards gives false.
    return !installed.isEmpty() && QLocale().language() == QLocale(installed).language();
}

bool InstallLanguage(QCoreApplication& application, const QString& language)
{
    if (language == English)
        return true;
    auto* translator = new QTranslator(&application);
    // Loading comes before any change to the application, so a failure leaves its translators and
    // locale as they were.
    if (!translator->load(TranslationFile(language))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Qt's own dialogs (file, print) too, where the system has them.
    auto* qtTranslator = new QTranslator(&application);
    // Optional: without Qt's own translation the installation still succeeds.
    if (qtTranslator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator);
    else
        delete qtTranslator;
    QLocale::setDefault(QLocale(language));
    InstalledLanguage() = language;
    return true;
}
