<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Browser</name>
    <message>
        <source>The folder does not answer: %1</source>
        <translation>Der Ordner antwortet nicht: %1</translation>
    </message>
</context>
<context>
    <name>Mp3Decoder</name>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>it is not MPEG audio</source>
        <translation>es ist kein MPEG-Audio</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>nicht genügend Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>Mpg123Engine</name>
    <message>
        <source>Cannot play %1: %2.</source>
        <translation>%1 kann nicht abgespielt werden: %2.</translation>
    </message>
</context>
<context>
    <name>PlaybackWorker</name>
    <message>
        <source>no sound output is available</source>
        <translation>keine Tonausgabe verfügbar</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>No track title can be taken from &quot;%1&quot;.</source>
        <translation>Aus „%1“ lässt sich kein Titel entnehmen.</translation>
    </message>
    <message>
        <source>Cannot play back the file.  The format is not supported. (Error=80040265)</source>
        <translation>Die Datei kann nicht wiedergegeben werden.  Das Format wird nicht unterstützt. (Fehler=80040265)</translation>
    </message>
</context>
<context>
    <name>PlaylistFiles</name>
    <message>
        <source>Playlist (*.m3u *.m3u8)</source>
        <translation>Wiedergabeliste (*.m3u *.m3u8)</translation>
    </message>
    <message>
        <source>Error Opening Playlist!</source>
        <translation>Fehler beim Öffnen der Wiedergabeliste!</translation>
    </message>
    <message>
        <source>Error Saving Playlist!</source>
        <translation>Fehler beim Speichern der Wiedergabeliste!</translation>
    </message>
    <message>
        <source>Save Playlist Completed!</source>
        <translation>Wiedergabeliste gespeichert!</translation>
    </message>
</context>
<context>
    <name>PlaylistPanel</name>
    <message>
        <source>&quot;%1&quot; is not a file on this computer, so it cannot be added to the playlist.</source>
        <translation>„%1“ ist keine Datei auf diesem Computer und kann daher nicht zur Wiedergabeliste hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Hide Playlist</source>
        <translation>Wiedergabeliste ausblenden</translation>
    </message>
    <message>
        <source>View Playlist</source>
        <translation>Wiedergabeliste anzeigen</translation>
    </message>
    <message>
        <source>No track is selected in the playlist.</source>
        <translation>In der Wiedergabeliste ist kein Titel ausgewählt.</translation>
    </message>
    <message>
        <source>Only files can be dropped on the playlist: what was dropped holds no file names.</source>
        <translation>Auf der Wiedergabeliste lassen sich nur Dateien ablegen: Das Abgelegte enthält keine Dateinamen.</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>No program to start.</source>
        <translation>Kein Programm zum Starten.</translation>
    </message>
    <message>
        <source>Cannot start %1.</source>
        <translation>%1 kann nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>TransportPanel</name>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Plays the current track, or goes on after a pause.</source>
        <translation>Spielt den aktuellen Titel ab oder setzt ihn nach einer Pause fort.</translation>
    </message>
    <message>
        <source>Pauses the track.</source>
        <translation>Hält den Titel an.</translation>
    </message>
    <message>
        <source>Stops the track and goes back to its start.</source>
        <translation>Beendet die Wiedergabe und springt an den Anfang des Titels.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Drag to go to another place in the track.</source>
        <translation>Ziehen, um an eine andere Stelle im Titel zu springen.</translation>
    </message>
    <message>
        <source>Time played and length of the track</source>
        <translation>Gespielte Zeit und Länge des Titels</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this window.</source>
        <translation>Schließt dieses Fenster.</translation>
    </message>
    <message>
        <source>&amp;System Info...</source>
        <translation>&amp;Systeminfo...</translation>
    </message>
    <message>
        <source>Starts the system&apos;s System Information program.</source>
        <translation>Startet das Programm für Systeminformationen.</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
    <message>
        <source>About </source>
        <translation>Über </translation>
    </message>
    <message>
        <source>This program is designed to play MP3 audio files. </source>
        <translation>Dieses Programm spielt MP3-Audiodateien ab. </translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Systeminformationen sind zurzeit nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>frmHelp</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>PopupHelp</source>
        <translation>PopupHilfe</translation>
    </message>
    <message>
        <source>Close Help Window</source>
        <translation>Hilfefenster schließen</translation>
    </message>
    <message>
        <source>   - Program is used to play MP3 audio formatted files </source>
        <translation>   - Das Programm spielt Audiodateien im MP3-Format ab </translation>
    </message>
    <message>
        <source>   - Right-Click to access the program&apos;s menu system</source>
        <translation>   - Ein Rechtsklick öffnet das Menü des Programms</translation>
    </message>
    <message>
        <source>   - Program uses standard playlist format (.m3u)</source>
        <translation>   - Das Programm verwendet das übliche Wiedergabelistenformat (.m3u)</translation>
    </message>
    <message>
        <source>   - Uninstalls from Add/Remove Programs icon in Control Panel</source>
        <translation>   - Deinstallation über „Software“ in der Systemsteuerung</translation>
    </message>
    <message>
        <source>   - Support:  </source>
        <translation>   - Support:  </translation>
    </message>
    <message>
        <source> Help</source>
        <translation> Hilfe</translation>
    </message>
    <message>
        <source>Basic Information </source>
        <translation>Grundlegende Informationen </translation>
    </message>
</context>
<context>
    <name>frmMP3main</name>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>At its left end the sound is muted.</source>
        <translation>Ganz links ist der Ton stumm.</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Choose a drive to show its folders.</source>
        <translation>Wählen Sie ein Laufwerk, um seine Ordner zu sehen.</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Double-click a folder or press Enter to open it.</source>
        <translation>Doppelklick oder Eingabetaste öffnet einen Ordner.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Double-click a file or press Enter to play it.</source>
        <translation>Doppelklick oder Eingabetaste spielt eine Datei ab.</translation>
    </message>
    <message>
        <source>Title of the current track</source>
        <translation>Titel des aktuellen Stücks</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Opens the help window.</source>
        <translation>Öffnet das Hilfefenster.</translation>
    </message>
    <message>
        <source>View Playlist</source>
        <translation>Wiedergabeliste anzeigen</translation>
    </message>
    <message>
        <source>Slides the playlist open or shut.</source>
        <translation>Blendet die Wiedergabeliste ein oder aus.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Moves the selected track up the playlist.</source>
        <translation>Schiebt den ausgewählten Titel in der Wiedergabeliste nach oben.</translation>
    </message>
    <message>
        <source>Moves the selected track down the playlist.</source>
        <translation>Schiebt den ausgewählten Titel in der Wiedergabeliste nach unten.</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Double-click a track or press Enter to play it; Delete removes it.</source>
        <translation>Doppelklick oder Eingabetaste spielt einen Titel ab; Entf entfernt ihn.</translation>
    </message>
    <message>
        <source>Play Selection</source>
        <translation>Auswahl abspielen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Add To Playlist</source>
        <translation>Zur Wiedergabeliste hinzufügen</translation>
    </message>
    <message>
        <source>Clear Playlist</source>
        <translation>Wiedergabeliste leeren</translation>
    </message>
    <message>
        <source>Animated Title</source>
        <translation>Animierter Titel</translation>
    </message>
    <message>
        <source>Open Playlist</source>
        <translation>Wiedergabeliste öffnen</translation>
    </message>
    <message>
        <source>Save Playlist</source>
        <translation>Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Remove Selection</source>
        <translation>Auswahl entfernen</translation>
    </message>
    <message>
        <source>Move Selection To Top</source>
        <translation>Auswahl an den Anfang</translation>
    </message>
    <message>
        <source>Move Selection To Bottom</source>
        <translation>Auswahl ans Ende</translation>
    </message>
    <message>
        <source>&amp;FileOptions</source>
        <translation>&amp;Dateioptionen</translation>
    </message>
    <message>
        <source>&amp;Playlist</source>
        <translation>&amp;Wiedergabeliste</translation>
    </message>
    <message>
        <source>Sound card is busy or not enabled!</source>
        <translation>Die Soundkarte ist belegt oder nicht aktiviert!</translation>
    </message>
    <message>
        <source>The program is not designed to handle the associated file format.</source>
        <translation>Das Programm ist nicht für dieses Dateiformat vorgesehen.</translation>
    </message>
    <message>
        <source>The following error occured:  </source>
        <translation>Folgender Fehler ist aufgetreten:  </translation>
    </message>
</context>
</TS>
