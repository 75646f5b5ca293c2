<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About: Skarvin Glidepane</source>
        <translation>Über: Skarvin Glidepane</translation>
    </message>
    <message>
        <source>Skarvin Glidepane</source>
        <translation>Skarvin Glidepane</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Revision </source>
        <translation>Revision </translation>
    </message>
    <message>
        <source>Opens </source>
        <translation>Öffnet </translation>
    </message>
    <message>
        <source> in the web browser</source>
        <translation> im Webbrowser</translation>
    </message>
</context>
<context>
    <name>Announcer</name>
    <message>
        <source>start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>split %1</source>
        <translation>Zwischenzeit %1</translation>
    </message>
    <message>
        <source>finish</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>run 2</source>
        <translation>2. Lauf</translation>
    </message>
    <message>
        <source>combined</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>run 1</source>
        <translation>1. Lauf</translation>
    </message>
    <message>
        <source>running time</source>
        <translation>Laufzeit</translation>
    </message>
</context>
<context>
    <name>AnnouncerWindow</name>
    <message>
        <source>   Rank %1</source>
        <translation>   Rang %1</translation>
    </message>
    <message>
        <source>Announcer</source>
        <translation>Sprecher</translation>
    </message>
    <message>
        <source>Last finisher</source>
        <translation>Zuletzt im Ziel</translation>
    </message>
    <message>
        <source>Time to beat</source>
        <translation>Bestzeit</translation>
    </message>
    <message>
        <source>On course</source>
        <translation>Auf der Strecke</translation>
    </message>
    <message>
        <source>Bib</source>
        <translation>Stnr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Zwischenzeit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>Rang</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Rückstand</translation>
    </message>
    <message>
        <source>Latest</source>
        <translation>Neueste</translation>
    </message>
    <message>
        <source>Latest events</source>
        <translation>Neueste Ereignisse</translation>
    </message>
    <message>
        <source>Run %1   </source>
        <translation>Lauf %1   </translation>
    </message>
    <message>
        <source>Combined   </source>
        <translation>Gesamt   </translation>
    </message>
    <message>
        <source>Followed: %1</source>
        <translation>Verfolgt: %1</translation>
    </message>
    <message>
        <source>NEW LEADER</source>
        <translation>NEUE FÜHRUNG</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Prognose</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>Timing</source>
        <translation>Zeitmessung</translation>
    </message>
    <message>
        <source>Timing board</source>
        <translation>Anzeigetafel</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>&amp;Larger Type</source>
        <translation>&amp;Größere Schrift</translation>
    </message>
    <message>
        <source>&amp;Smaller Type</source>
        <translation>&amp;Kleinere Schrift</translation>
    </message>
</context>
<context>
    <name>BrokerDialog</name>
    <message>
        <source>Publish to a Broker</source>
        <translation>An einen Broker veröffentlichen</translation>
    </message>
    <message>
        <source>Use &amp;TLS (the broker&apos;s certificate and name are checked)</source>
        <translation>&amp;TLS verwenden (Zertifikat und Name des Brokers werden geprüft)</translation>
    </message>
    <message>
        <source>the system&apos;s certificates</source>
        <translation>die Zertifikate des Systems</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Auswählen...</translation>
    </message>
    <message>
        <source>Choose a certificate authority file</source>
        <translation>Datei der Zertifizierungsstelle auswählen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Broker:</source>
        <translation>&amp;Adresse des Brokers:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>P&amp;ort:</translation>
    </message>
    <message>
        <source>&amp;Certificate authority:</source>
        <translation>&amp;Zertifizierungsstelle:</translation>
    </message>
    <message>
        <source>&amp;User name:</source>
        <translation>Ben&amp;utzername:</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;wort:</translation>
    </message>
    <message>
        <source>Topic p&amp;refix:</source>
        <translation>Themen-P&amp;räfix:</translation>
    </message>
    <message>
        <source>Certificate Authority</source>
        <translation>Zertifizierungsstelle</translation>
    </message>
    <message>
        <source>Certificates (*.pem *.crt);;All files (*)</source>
        <translation>Zertifikate (*.pem *.crt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Enter the broker&apos;s address.</source>
        <translation>Geben Sie die Adresse des Brokers ein.</translation>
    </message>
    <message>
        <source>The topic prefix must not contain +, # or a NUL character, nor be empty.</source>
        <translation>Das Themen-Präfix darf weder +, # noch ein NUL-Zeichen enthalten und nicht leer sein.</translation>
    </message>
    <message>
        <source>&amp;Stop Publishing</source>
        <translation>Veröffentlichen &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Start Publishing</source>
        <translation>Veröffentlichen &amp;starten</translation>
    </message>
    <message>
        <source>No keyring answered: the password is kept only until Glidepane ends.</source>
        <translation>Kein Schlüsselbund hat geantwortet: Das Passwort wird nur bis zum Ende von Glidepane aufbewahrt.</translation>
    </message>
    <message>
        <source>Publishing under %1. %2</source>
        <translation>Veröffentlicht unter %1. %2</translation>
    </message>
    <message>
        <source>Not published.</source>
        <translation>Nicht veröffentlicht.</translation>
    </message>
</context>
<context>
    <name>BrokerPublishing</name>
    <message>
        <source>Broker: connected to %1</source>
        <translation>Broker: verbunden mit %1</translation>
    </message>
    <message>
        <source>Broker: connecting to %1...</source>
        <translation>Broker: Verbindung zu %1 wird hergestellt...</translation>
    </message>
    <message>
        <source>Broker: not reachable (%1); trying again in %2 s</source>
        <translation>Broker: nicht erreichbar (%1); neuer Versuch in %2 s</translation>
    </message>
</context>
<context>
    <name>Callout</name>
    <message>
        <source>Bib %1</source>
        <translation>Startnummer %1</translation>
    </message>
    <message>
        <source>%1 ahead</source>
        <translation>%1 voraus</translation>
    </message>
    <message>
        <source>%1 behind</source>
        <translation>%1 zurück</translation>
    </message>
    <message>
        <source>level with the lead</source>
        <translation>gleichauf mit der Führung</translation>
    </message>
    <message>
        <source>did not finish</source>
        <translation>ausgeschieden</translation>
    </message>
    <message>
        <source>disqualified</source>
        <translation>disqualifiziert</translation>
    </message>
    <message>
        <source>combined %1, %2</source>
        <translation>gesamt %1, %2</translation>
    </message>
    <message>
        <source>first</source>
        <translation>Erster</translation>
    </message>
    <message>
        <source>second</source>
        <translation>Zweiter</translation>
    </message>
    <message>
        <source>third</source>
        <translation>Dritter</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>Vierter</translation>
    </message>
    <message>
        <source>fifth</source>
        <translation>Fünfter</translation>
    </message>
    <message>
        <source>sixth</source>
        <translation>Sechster</translation>
    </message>
    <message>
        <source>seventh</source>
        <translation>Siebter</translation>
    </message>
    <message>
        <source>eighth</source>
        <translation>Achter</translation>
    </message>
    <message>
        <source>ninth</source>
        <translation>Neunter</translation>
    </message>
    <message>
        <source>tenth</source>
        <translation>Zehnter</translation>
    </message>
</context>
<context>
    <name>Caption</name>
    <message>
        <source>connected to Quenby Software on %1</source>
        <translation>verbunden mit Quenby Software unter %1</translation>
    </message>
</context>
<context>
    <name>ChangeListDialog</name>
    <message>
        <source>Software Changes - Skarvin Glidepane</source>
        <translation>Softwareänderungen - Skarvin Glidepane</translation>
    </message>
    <message>
        <source>This is a list of changes made to the software</source>
        <translation>Dies ist eine Liste der Änderungen an der Software</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CompetitorDialog</name>
    <message>
        <source>National Number</source>
        <translation>Nationale Nummer</translation>
    </message>
    <message>
        <source>National Points</source>
        <translation>Nationale Punkte</translation>
    </message>
    <message>
        <source>View Competitor Information</source>
        <translation>Teilnehmerdaten anzeigen</translation>
    </message>
    <message>
        <source>Bib Number</source>
        <translation>Startnummer</translation>
    </message>
    <message>
        <source>Start Number</source>
        <translation>Startposition</translation>
    </message>
    <message>
        <source>FIS Number</source>
        <translation>FIS-Code</translation>
    </message>
    <message>
        <source>Name (LAST, First)</source>
        <translation>Name (NACHNAME, Vorname)</translation>
    </message>
    <message>
        <source>Year of Birth (yyyy)</source>
        <translation>Jahrgang (jjjj)</translation>
    </message>
    <message>
        <source>Team/Area/Nation</source>
        <translation>Mannschaft/Verband/Nation</translation>
    </message>
    <message>
        <source>Club/Quota</source>
        <translation>Verein/Quote</translation>
    </message>
    <message>
        <source>Class (eg J-1)</source>
        <translation>Klasse (z. B. J-1)</translation>
    </message>
    <message>
        <source>Amount Paid</source>
        <translation>Bezahlt</translation>
    </message>
    <message>
        <source>Give amount paid or C for Comp</source>
        <translation>Bezahlten Betrag eingeben, oder C für Freistart</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Bemerkungen</translation>
    </message>
    <message>
        <source>can be DNS, DNF, DSQ, S, F, Q or time as mm:ss.hh, sss.hh or mmsshh</source>
        <translation>DNS, DNF, DSQ, S, F, Q oder Zeit als mm:ss.hh, sss.hh oder mmsshh</translation>
    </message>
    <message>
        <source>1st Run</source>
        <translation>1. Lauf</translation>
    </message>
    <message>
        <source>2nd Run</source>
        <translation>2. Lauf</translation>
    </message>
    <message>
        <source> Result</source>
        <translation> Ergebnis</translation>
    </message>
    <message>
        <source> Gate #</source>
        <translation> Tor Nr.</translation>
    </message>
    <message>
        <source>Gate #</source>
        <translation>Tor Nr.</translation>
    </message>
    <message>
        <source> rule number</source>
        <translation> Regelnummer</translation>
    </message>
    <message>
        <source>or, enter rule number</source>
        <translation>oder Regelnummer eingeben</translation>
    </message>
    <message>
        <source>Snow Seed</source>
        <translation>Schneegesetzt</translation>
    </message>
    <message>
        <source>FIS Points</source>
        <translation>FIS-Punkte</translation>
    </message>
    <message>
        <source> FIS Points</source>
        <translation> FIS-Punkte</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Previous competitor</source>
        <translation>Vorheriger Teilnehmer</translation>
    </message>
    <message>
        <source>Next competitor</source>
        <translation>Nächster Teilnehmer</translation>
    </message>
    <message>
        <source>[PgUp]  [PgDn]</source>
        <translation>[Bild↑]  [Bild↓]</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Sorry, no competitors yet!</source>
        <translation>Noch keine Teilnehmer vorhanden!</translation>
    </message>
    <message>
        <source>Cannot create a competitor without a name</source>
        <translation>Ohne Namen kann kein Teilnehmer angelegt werden</translation>
    </message>
    <message>
        <source>Downhill</source>
        <translation>Abfahrt</translation>
    </message>
    <message>
        <source>Slalom</source>
        <translation>Slalom</translation>
    </message>
    <message>
        <source>Giant Slalom</source>
        <translation>Riesenslalom</translation>
    </message>
    <message>
        <source>Super-G</source>
        <translation>Super-G</translation>
    </message>
    <message>
        <source>Super Combined</source>
        <translation>Super-Kombination</translation>
    </message>
    <message>
        <source>Kinder Kombi</source>
        <translation>Kinder-Kombi</translation>
    </message>
    <message>
        <source>&amp;Follow</source>
        <translation>&amp;Folgen</translation>
    </message>
    <message>
        <source>&amp;Splits</source>
        <translation>&amp;Zwischenzeiten</translation>
    </message>
    <message>
        <source>Splits of run %1</source>
        <translation>Zwischenzeiten des %1. Laufs</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Lauf %1</translation>
    </message>
</context>
<context>
    <name>CompetitorList</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Bib</source>
        <translation>Stnr.</translation>
    </message>
    <message>
        <source>Start #</source>
        <translation>Startpos.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Club</source>
        <translation>Verein</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>1st Run</source>
        <translation>1. Lauf</translation>
    </message>
    <message>
        <source>2nd Run</source>
        <translation>2. Lauf</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>Rang</translation>
    </message>
    <message>
        <source>Class Rank</source>
        <translation>Klassenrang</translation>
    </message>
</context>
<context>
    <name>CompetitorsPage</name>
    <message>
        <source>Competitors</source>
        <translation>Teilnehmer</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Sorted by</source>
        <translation>&amp;Sortiert nach</translation>
    </message>
    <message>
        <source>Sorted by</source>
        <translation>Sortiert nach</translation>
    </message>
    <message>
        <source>Double click on any competitor to view full competitor information</source>
        <translation>Doppelklick auf einen Teilnehmer zeigt alle seine Daten</translation>
    </message>
    <message>
        <source>View Data</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>Competitors list</source>
        <translation>Teilnehmerliste</translation>
    </message>
    <message>
        <source>Double Click to view full competitor information</source>
        <translation>Doppelklick zeigt alle Daten des Teilnehmers</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find a bib or part of a name, team or club (Ctrl+F, Enter for the next)</source>
        <translation>Startnummer oder Teil von Name, Team oder Verein suchen (Strg+F, Eingabe für den nächsten Treffer)</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Show: everyone</source>
        <translation>Zeigen: alle</translation>
    </message>
    <message>
        <source>Follow or unfollow the selected competitor</source>
        <translation>Gewählten Teilnehmer verfolgen oder nicht mehr verfolgen</translation>
    </message>
    <message>
        <source>Follow %1 (bib %2)</source>
        <translation>%1 verfolgen (Startnummer %2)</translation>
    </message>
    <message>
        <source>Follow team %1</source>
        <translation>Team %1 verfolgen</translation>
    </message>
    <message>
        <source>Follow club %1</source>
        <translation>Verein %1 verfolgen</translation>
    </message>
    <message>
        <source>Keep those followed for the next race</source>
        <translation>Verfolgte für das nächste Rennen behalten</translation>
    </message>
    <message>
        <source>Follow nobody</source>
        <translation>Niemanden verfolgen</translation>
    </message>
    <message>
        <source>Show: %1</source>
        <translation>Zeigen: %1</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Classes</source>
        <translation>Klassen</translation>
    </message>
    <message>
        <source>Teams</source>
        <translation>Teams</translation>
    </message>
    <message>
        <source>Clubs</source>
        <translation>Vereine</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>Skarvin Glidepane - Connect to Software</source>
        <translation>Skarvin Glidepane - Verbinden</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Explanation</source>
        <translation>Erklärung</translation>
    </message>
    <message>
        <source>Connect to Skarvin Software</source>
        <translation>Mit Skarvin Software verbinden</translation>
    </message>
    <message>
        <source>Set IP and Port and then click this button to connect</source>
        <translation>IP und Port einstellen, dann hier klicken zum Verbinden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Recording...</source>
        <translation>Aufzeichnung ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>List of Improvements</source>
        <translation>Liste der Verbesserungen</translation>
    </message>
    <message>
        <source>Attempting to connect... please wait</source>
        <translation>Verbindung wird hergestellt... bitte warten</translation>
    </message>
    <message>
        <source>No address given.</source>
        <translation>Keine Adresse angegeben.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid port number.</source>
        <translation>&apos;%1&apos; ist keine gültige Portnummer.</translation>
    </message>
</context>
<context>
    <name>ConnectionBanner</name>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
</context>
<context>
    <name>FinishAnnouncement</name>
    <message>
        <source>, rank %1</source>
        <translation>, Rang %1</translation>
    </message>
    <message>
        <source>Last finisher: bib %1 %2, run %3: %4</source>
        <translation>Zuletzt im Ziel: Startnummer %1 %2, Lauf %3: %4</translation>
    </message>
    <message>
        <source>; combined: %1</source>
        <translation>; gesamt: %1</translation>
    </message>
</context>
<context>
    <name>GlidepaneApplication</name>
    <message>
        <source>Writing the race day to disk...</source>
        <translation>Der Renntag wird auf die Festplatte geschrieben...</translation>
    </message>
</context>
<context>
    <name>LinkStatusText</name>
    <message>
        <source>No answer from the timing program since %1</source>
        <translation>Keine Antwort vom Zeitmessprogramm seit %1</translation>
    </message>
    <message>
        <source>%1 (data %2 old).</source>
        <translation>%1 (Daten %2 alt).</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Connection lost at %1</source>
        <translation>Verbindung verloren um %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Showing the last data received.</source>
        <translation>Angezeigt werden die zuletzt empfangenen Daten.</translation>
    </message>
    <message>
        <source>Replay of a recording, not live</source>
        <translation>Wiedergabe einer Aufzeichnung, nicht live</translation>
    </message>
    <message>
        <source>Reconnecting in %1 s (attempt %2)</source>
        <translation>Neue Verbindung in %1 s (Versuch %2)</translation>
    </message>
    <message>
        <source>Reconnecting (attempt %1)...</source>
        <translation>Neue Verbindung wird hergestellt (Versuch %1)...</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>No answer since %1</source>
        <translation>Keine Antwort seit %1</translation>
    </message>
    <message>
        <source>Lost at %1</source>
        <translation>Verloren um %1</translation>
    </message>
    <message>
        <source>connected to </source>
        <translation>verbunden mit </translation>
    </message>
    <message>
        <source>disconnected from </source>
        <translation>getrennt von </translation>
    </message>
</context>
<context>
    <name>LogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Skarvin Glidepane</source>
        <translation>Skarvin Glidepane</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Reconnect</source>
        <translation>&amp;Neu verbinden</translation>
    </message>
    <message>
        <source>Reconnect &amp;automatically</source>
        <translation>&amp;Automatisch neu verbinden</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>&amp;List of Improvements</source>
        <translation>&amp;Liste der Verbesserungen</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Full Screen Board</source>
        <translation>&amp;Vollbild-Anzeigetafel</translation>
    </message>
    <message>
        <source>New &amp;Board Window</source>
        <translation>Neues &amp;Tafelfenster</translation>
    </message>
    <message>
        <source>&amp;Announcer View</source>
        <translation>&amp;Sprecheransicht</translation>
    </message>
    <message>
        <source>&amp;High Contrast</source>
        <translation>&amp;Hoher Kontrast</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Zeitmessung</translation>
    </message>
    <message>
        <source>Competitors</source>
        <translation>Teilnehmer</translation>
    </message>
    <message>
        <source>Race Information</source>
        <translation>Renninformationen</translation>
    </message>
    <message>
        <source>Publish to Bro&amp;wsers...</source>
        <translation>Im Bro&amp;wser veröffentlichen...</translation>
    </message>
    <message>
        <source>Full Res&amp;ults Board</source>
        <translation>&amp;Ergebnistafel</translation>
    </message>
    <message>
        <source>&amp;Running Time on Boards</source>
        <translation>&amp;Laufzeit auf den Tafeln</translation>
    </message>
    <message>
        <source>Publish to a &amp;Broker...</source>
        <translation>An einen Bro&amp;ker veröffentlichen...</translation>
    </message>
    <message>
        <source>Re&amp;open Boards After Restart</source>
        <translation>Tafeln nach Neustart wieder ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Splits</source>
        <translation>Zwischenzeiten</translation>
    </message>
</context>
<context>
    <name>NextStartersBox</name>
    <message>
        <source>Next to start</source>
        <translation>Als Nächste am Start</translation>
    </message>
    <message>
        <source>In the gate: %1</source>
        <translation>Am Start: %1</translation>
    </message>
</context>
<context>
    <name>Projection</name>
    <message>
        <source>on pace for %1, %2</source>
        <translation>auf Kurs für %1, %2</translation>
    </message>
    <message>
        <source>%1st</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>%1nd</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>%1rd</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>%1th</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>%1; combined %2, %3</source>
        <translation>%1; gesamt %2, %3</translation>
    </message>
</context>
<context>
    <name>PublishDialog</name>
    <message>
        <source>Publish to Browsers</source>
        <translation>Im Browser veröffentlichen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Listen on:</source>
        <translation>&amp;Adresse:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>&amp;Most browsers at once:</source>
        <translation>&amp;Höchstens Browser gleichzeitig:</translation>
    </message>
    <message>
        <source>127.0.0.1 (this computer only)</source>
        <translation>127.0.0.1 (nur dieser Computer)</translation>
    </message>
    <message>
        <source>All interfaces (0.0.0.0)</source>
        <translation>Alle Schnittstellen (0.0.0.0)</translation>
    </message>
    <message>
        <source>&amp;Stop Publishing</source>
        <translation>Veröffentlichen &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Start Publishing</source>
        <translation>Veröffentlichen &amp;starten</translation>
    </message>
    <message>
        <source>Type in a browser: %1</source>
        <translation>Im Browser eingeben: %1</translation>
    </message>
    <message>
        <source>QR code of %1</source>
        <translation>QR-Code von %1</translation>
    </message>
    <message>
        <source>Not published.</source>
        <translation>Nicht veröffentlicht.</translation>
    </message>
    <message>
        <source>Not published: %1</source>
        <translation>Nicht veröffentlicht: %1</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Stream &amp;delay of the overlays:</source>
        <translation>Stream-&amp;Verzögerung der Einblendungen:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>running time</source>
        <translation>Laufzeit</translation>
    </message>
    <message>
        <source>Mark Followed Competitors</source>
        <translation>Verfolgte Teilnehmer markieren</translation>
    </message>
</context>
<context>
    <name>RaceDayFiles</name>
    <message>
        <source>&amp;Save Raw Data...</source>
        <translation>&amp;Rohdaten speichern...</translation>
    </message>
    <message>
        <source>&amp;Open Recording...</source>
        <translation>Aufzeichnung ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Recordings &amp;Folder</source>
        <translation>Aufzeichnungs&amp;ordner</translation>
    </message>
    <message>
        <source>Record every race da&amp;y</source>
        <translation>Jeden Renntag auf&amp;zeichnen</translation>
    </message>
    <message>
        <source>&amp;Export Results...</source>
        <translation>Ergebnisse &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>The race day is no longer recorded: %1</source>
        <translation>Der Renntag wird nicht mehr aufgezeichnet: %1</translation>
    </message>
    <message>
        <source>Save Raw Data</source>
        <translation>Rohdaten speichern</translation>
    </message>
    <message>
        <source>Open Recording</source>
        <translation>Aufzeichnung öffnen</translation>
    </message>
    <message>
        <source>Showing a recording closes the connection to the timing program. Go on?</source>
        <translation>Für die Aufzeichnung wird die Verbindung zum Zeitmessprogramm getrennt. Fortfahren?</translation>
    </message>
    <message>
        <source>Play the recording at the pace it was recorded at?</source>
        <translation>Die Aufzeichnung im Tempo der Aufnahme abspielen?</translation>
    </message>
    <message>
        <source>Skarvin Glidepane - Recording %1 (not live)</source>
        <translation>Skarvin Glidepane - Aufzeichnung %1 (nicht live)</translation>
    </message>
    <message>
        <source>Showing a recording, not the live race: %1</source>
        <translation>Angezeigt wird eine Aufzeichnung, nicht das laufende Rennen: %1</translation>
    </message>
    <message>
        <source>Showing a recording, not the live race, played to its end: %1</source>
        <translation>Angezeigt wird eine Aufzeichnung, nicht das laufende Rennen, bis zum Ende abgespielt: %1</translation>
    </message>
    <message>
        <source>Connecting to the timing program...</source>
        <translation>Verbindung zum Zeitmessprogramm wird hergestellt...</translation>
    </message>
    <message>
        <source>Export Results</source>
        <translation>Ergebnisse exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;PDF files (*.pdf)</source>
        <translation>CSV-Dateien (*.csv);;PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>&amp;Skip Wait</source>
        <translation>Warten &amp;überspringen</translation>
    </message>
    <message>
        <source>The next line was recorded %1 later: waiting for it.</source>
        <translation>Die nächste Zeile wurde %1 später aufgezeichnet: es wird darauf gewartet.</translation>
    </message>
</context>
<context>
    <name>RaceInformation</name>
    <message>
        <source>Race Name : %1</source>
        <translation>Rennen : %1</translation>
    </message>
    <message>
        <source>Event : %1</source>
        <translation>Bewerb : %1</translation>
    </message>
    <message>
        <source>Gender : %1</source>
        <translation>Geschlecht : %1</translation>
    </message>
    <message>
        <source>Ski Area : %1</source>
        <translation>Skigebiet : %1</translation>
    </message>
    <message>
        <source>Location : %1</source>
        <translation>Ort : %1</translation>
    </message>
    <message>
        <source>Start Elevation : %1 Meters</source>
        <translation>Höhe Start : %1 Meter</translation>
    </message>
    <message>
        <source>Finish Elevation : %1 Meters</source>
        <translation>Höhe Ziel : %1 Meter</translation>
    </message>
    <message>
        <source>Vertical Drop : %1 Meters</source>
        <translation>Höhendifferenz : %1 Meter</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>Herren</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Damen</translation>
    </message>
</context>
<context>
    <name>RaceInformationPage</name>
    <message>
        <source>Race Information</source>
        <translation>Renninformationen</translation>
    </message>
</context>
<context>
    <name>RaceSummary</name>
    <message>
        <source>%1, %2 - %3 Competitors</source>
        <translation>%1, %2 - %3 Teilnehmer</translation>
    </message>
    <message>
        <source>Men</source>
        <translation>Herren</translation>
    </message>
    <message>
        <source>Ladies</source>
        <translation>Damen</translation>
    </message>
    <message>
        <source>Downhill</source>
        <translation>Abfahrt</translation>
    </message>
    <message>
        <source>Slalom</source>
        <translation>Slalom</translation>
    </message>
    <message>
        <source>Giant Slalom</source>
        <translation>Riesenslalom</translation>
    </message>
    <message>
        <source>Super-G</source>
        <translation>Super-G</translation>
    </message>
    <message>
        <source>Super Combined</source>
        <translation>Super-Kombination</translation>
    </message>
    <message>
        <source>Kinder Kombi</source>
        <translation>Kinder-Kombi</translation>
    </message>
</context>
<context>
    <name>RawDataWindow</name>
    <message>
        <source>View Data</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>Raw data</source>
        <translation>Rohdaten</translation>
    </message>
    <message>
        <source>LogData</source>
        <translation>Protokollieren</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriges</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächstes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>RecordingPlayer</name>
    <message>
        <source>%1 is not a recording: only a plain file can be played.</source>
        <translation>%1 ist keine Aufzeichnung: nur eine gewöhnliche Datei kann abgespielt werden.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>RecordingWriter</name>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
</context>
<context>
    <name>ResultsBoardWindow</name>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Current run</source>
        <translation>Aktueller Lauf</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Classes</source>
        <translation>Klassen</translation>
    </message>
    <message>
        <source>All classes</source>
        <translation>Alle Klassen</translation>
    </message>
</context>
<context>
    <name>ResultsPages</name>
    <message>
        <source>Rank</source>
        <translation>Rang</translation>
    </message>
    <message>
        <source>Bib</source>
        <translation>Stnr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Club</source>
        <translation>Verein</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>%1. Lauf</translation>
    </message>
    <message>
        <source>page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>SplitsPage</name>
    <message>
        <source>Splits</source>
        <translation>Zwischenzeiten</translation>
    </message>
    <message>
        <source>Gap along the course</source>
        <translation>Abstand entlang der Strecke</translation>
    </message>
    <message>
        <source>Racer</source>
        <translation>Läufer</translation>
    </message>
    <message>
        <source>Compared with</source>
        <translation>Verglichen mit</translation>
    </message>
    <message>
        <source>&amp;to</source>
        <translation>&amp;zu</translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation>Als PNG speichern...</translation>
    </message>
    <message>
        <source>Save the gap chart as PNG</source>
        <translation>Abstandsdiagramm als PNG speichern</translation>
    </message>
    <message>
        <source>Sector ranks of the top ten</source>
        <translation>Sektorränge der besten zehn</translation>
    </message>
    <message>
        <source>Save the heat map as PNG</source>
        <translation>Sektorkarte als PNG speichern</translation>
    </message>
    <message>
        <source>Theoretical best (the best sectors added up): %1</source>
        <translation>Theoretische Bestzeit (die besten Sektoren zusammen): %1</translation>
    </message>
    <message>
        <source>the leader</source>
        <translation>dem Führenden</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 zu %2</translation>
    </message>
    <message>
        <source>No finisher to compare with yet</source>
        <translation>Noch niemand im Ziel zum Vergleichen</translation>
    </message>
    <message>
        <source>Rank in each sector</source>
        <translation>Rang in jedem Sektor</translation>
    </message>
    <message>
        <source>Save as PNG</source>
        <translation>Als PNG speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>Glidepane</source>
        <translation>Glidepane</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1.</source>
        <translation>Das Bild konnte nicht unter %1 gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>SplitsTableModel</name>
    <message>
        <source>Bib</source>
        <translation>Stnr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Split %1</source>
        <translation>Zwischenzeit %1</translation>
    </message>
    <message>
        <source>Start - Finish</source>
        <translation>Start - Ziel</translation>
    </message>
    <message>
        <source>Start - 1</source>
        <translation>Start - 1</translation>
    </message>
    <message>
        <source>%1 - Finish</source>
        <translation>%1 - Ziel</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Speed trap %1</source>
        <translation>Geschwindigkeit %1</translation>
    </message>
</context>
<context>
    <name>SpokenCallouts</name>
    <message>
        <source>&amp;Spoken Call-outs</source>
        <translation>&amp;Gesprochene Ansagen</translation>
    </message>
    <message>
        <source>&amp;Spoken Call-outs (no speech engine found)</source>
        <translation>&amp;Gesprochene Ansagen (keine Sprachausgabe gefunden)</translation>
    </message>
</context>
<context>
    <name>TimingBoard</name>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>1st Run</source>
        <translation>1. Lauf</translation>
    </message>
    <message>
        <source>2nd Run</source>
        <translation>2. Lauf</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Bib</source>
        <translation>Stnr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Club</source>
        <translation>Verein</translation>
    </message>
    <message>
        <source>Start Gate</source>
        <translation>Am Start</translation>
    </message>
    <message>
        <source>On Course</source>
        <translation>Auf der Strecke</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Im Ziel</translation>
    </message>
    <message>
        <source>Leaders</source>
        <translation>Führende</translation>
    </message>
    <message>
        <source>Bib %1  ---&gt;  DNF</source>
        <translation>Stnr. %1  ---&gt;  DNF</translation>
    </message>
    <message>
        <source>Bib %1, %2  ---&gt;  DNF</source>
        <translation>Stnr. %1, %2  ---&gt;  DNF</translation>
    </message>
    <message>
        <source>Timing hasn&apos;t started yet</source>
        <translation>Die Zeitnahme hat noch nicht begonnen</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>Rang</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Abstand</translation>
    </message>
</context>
<context>
    <name>TimingPage</name>
    <message>
        <source>Timing</source>
        <translation>Zeitmessung</translation>
    </message>
    <message>
        <source>Timing board</source>
        <translation>Anzeigetafel</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>1 more message from the update server was left out.</source>
        <translation>1 weitere Meldung des Update-Servers wurde ausgelassen.</translation>
    </message>
    <message>
        <source>%1 more messages from the update server were left out.</source>
        <translation>%1 weitere Meldungen des Update-Servers wurden ausgelassen.</translation>
    </message>
</context>
<context>
    <name>UpdateOfferDialog</name>
    <message>
        <source>Glidepane - Updated Software Available</source>
        <translation>Glidepane - Neue Softwareversion verfügbar</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>Download and Install?</source>
        <translation>Herunterladen und installieren?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Current Version: </source>
        <translation>Aktuelle Version: </translation>
    </message>
    <message>
        <source> rev </source>
        <translation> Rev. </translation>
    </message>
    <message>
        <source>The Version Number has changed, so you *SHOULD* Download and Install now!</source>
        <translation>Die Versionsnummer hat sich geändert, Sie *SOLLTEN* jetzt herunterladen und installieren!</translation>
    </message>
    <message>
        <source>This does not include a Version change so you may not need the update, please read the changes and decide...</source>
        <translation>Die Versionsnummer bleibt gleich, das Update ist vielleicht nicht nötig. Bitte die Änderungen lesen und dann entscheiden...</translation>
    </message>
</context>
<context>
    <name>ResultsPrint</name>
    <message>
        <source>Unofficial results, printed %1</source>
        <translation>Inoffizielle Ergebnisse, gedruckt %1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Sorted by %1</source>
        <translation>Sortiert nach %1</translation>
    </message>
    <message>
        <source>classes %1</source>
        <translation>Klassen %1</translation>
    </message>
    <message>
        <source>teams %1</source>
        <translation>Teams %1</translation>
    </message>
    <message>
        <source>clubs %1</source>
        <translation>Vereine %1</translation>
    </message>
    <message>
        <source>Filtered: only %1 (Rank is of the whole race)</source>
        <translation>Gefiltert: nur %1 (Rang im ganzen Rennen)</translation>
    </message>
</context>
<context>
    <name>BoardLayout</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Finish Area</source>
        <translation>Zielraum</translation>
    </message>
    <message>
        <source>Large Type</source>
        <translation>Große Schrift</translation>
    </message>
</context>
<context>
    <name>CloseQuestion</name>
    <message>
        <source>&amp;Close Board</source>
        <translation>Tafel &amp;schließen</translation>
    </message>
    <message>
        <source>Close Board</source>
        <translation>Tafel schließen</translation>
    </message>
    <message>
        <source>Close this board? The people watching it will no longer see the race.</source>
        <translation>Diese Tafel schließen? Wer sie ansieht, sieht das Rennen dann nicht mehr.</translation>
    </message>
</context>
</TS>
