<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Browser</name>
    <message>
        <source>The folder does not answer: %1</source>
        <translation>Le dossier ne répond pas : %1</translation>
    </message>
</context>
<context>
    <name>Mp3Decoder</name>
    <message>
        <source>the file does not exist</source>
        <translation>le fichier n’existe pas</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>le fichier ne peut pas être lu</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>c’est un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>it is not MPEG audio</source>
        <translation>ce n’est pas de l’audio MPEG</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
</context>
<context>
    <name>Mpg123Engine</name>
    <message>
        <source>Cannot play %1: %2.</source>
        <translation>Impossible de lire %1 : %2.</translation>
    </message>
</context>
<context>
    <name>PlaybackWorker</name>
    <message>
        <source>no sound output is available</source>
        <translation>aucune sortie audio n’est disponible</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>No track title can be taken from &quot;%1&quot;.</source>
        <translation>Impossible de tirer un titre de « %1 ».</translation>
    </message>
    <message>
        <source>Cannot play back the file.  The format is not supported. (Error=80040265)</source>
        <translation>Impossible de lire le fichier.  Ce format n’est pas pris en charge. (Erreur=80040265)</translation>
    </message>
</context>
<context>
    <name>PlaylistFiles</name>
    <message>
        <source>Playlist (*.m3u *.m3u8)</source>
        <translation>Liste de lecture (*.m3u *.m3u8)</translation>
    </message>
    <message>
        <source>Error Opening Playlist!</source>
        <translation>Erreur à l’ouverture de la liste de lecture !</translation>
    </message>
    <message>
        <source>Error Saving Playlist!</source>
        <translation>Erreur à l’enregistrement de la liste de lecture !</translation>
    </message>
    <message>
        <source>Save Playlist Completed!</source>
        <translation>Liste de lecture enregistrée !</translation>
    </message>
</context>
<context>
    <name>PlaylistPanel</name>
    <message>
        <source>&quot;%1&quot; is not a file on this computer, so it cannot be added to the playlist.</source>
        <translation>« %1 » n’est pas un fichier de cet ordinateur : il ne peut pas être ajouté à la liste de lecture.</translation>
    </message>
    <message>
        <source>Hide Playlist</source>
        <translation>Masquer la liste de lecture</translation>
    </message>
    <message>
        <source>View Playlist</source>
        <translation>Afficher la liste de lecture</translation>
    </message>
    <message>
        <source>No track is selected in the playlist.</source>
        <translation>Aucun morceau n’est sélectionné dans la liste de lecture.</translation>
    </message>
    <message>
        <source>Only files can be dropped on the playlist: what was dropped holds no file names.</source>
        <translation>Seuls des fichiers peuvent être déposés sur la liste de lecture : ce qui a été déposé ne contient aucun nom de fichier.</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>No program to start.</source>
        <translation>Aucun programme à lancer.</translation>
    </message>
    <message>
        <source>Cannot start %1.</source>
        <translation>Impossible de lancer %1.</translation>
    </message>
</context>
<context>
    <name>TransportPanel</name>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Plays the current track, or goes on after a pause.</source>
        <translation>Lit le morceau en cours, ou reprend après une pause.</translation>
    </message>
    <message>
        <source>Pauses the track.</source>
        <translation>Met le morceau en pause.</translation>
    </message>
    <message>
        <source>Stops the track and goes back to its start.</source>
        <translation>Arrête le morceau et revient à son début.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Drag to go to another place in the track.</source>
        <translation>Faites glisser pour aller à un autre endroit du morceau.</translation>
    </message>
    <message>
        <source>Time played and length of the track</source>
        <translation>Temps écoulé et durée du morceau</translation>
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
        <translation>Ferme cette fenêtre.</translation>
    </message>
    <message>
        <source>&amp;System Info...</source>
        <translation>Info &amp;système...</translation>
    </message>
    <message>
        <source>Starts the system&apos;s System Information program.</source>
        <translation>Lance le programme d’informations système.</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
    <message>
        <source>About </source>
        <translation>À propos de </translation>
    </message>
    <message>
        <source>This program is designed to play MP3 audio files. </source>
        <translation>Ce programme sert à lire des fichiers audio MP3. </translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Les informations système ne sont pas disponibles pour le moment</translation>
    </message>
</context>
<context>
    <name>frmHelp</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>PopupHelp</source>
        <translation>MenuAide</translation>
    </message>
    <message>
        <source>Close Help Window</source>
        <translation>Fermer la fenêtre d’aide</translation>
    </message>
    <message>
        <source>   - Program is used to play MP3 audio formatted files </source>
        <translation>   - Le programme sert à lire des fichiers audio au format MP3 </translation>
    </message>
    <message>
        <source>   - Right-Click to access the program&apos;s menu system</source>
        <translation>   - Un clic droit ouvre le menu du programme</translation>
    </message>
    <message>
        <source>   - Program uses standard playlist format (.m3u)</source>
        <translation>   - Le programme utilise le format de liste de lecture courant (.m3u)</translation>
    </message>
    <message>
        <source>   - Uninstalls from Add/Remove Programs icon in Control Panel</source>
        <translation>   - Se désinstalle par Ajout/Suppression de programmes du Panneau de configuration</translation>
    </message>
    <message>
        <source>   - Support:  </source>
        <translation>   - Assistance :  </translation>
    </message>
    <message>
        <source> Help</source>
        <translation> – Aide</translation>
    </message>
    <message>
        <source>Basic Information </source>
        <translation>Informations de base </translation>
    </message>
</context>
<context>
    <name>frmMP3main</name>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>At its left end the sound is muted.</source>
        <translation>Tout à gauche, le son est coupé.</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Lecteurs</translation>
    </message>
    <message>
        <source>Choose a drive to show its folders.</source>
        <translation>Choisissez un lecteur pour voir ses dossiers.</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Double-click a folder or press Enter to open it.</source>
        <translation>Double-cliquez sur un dossier ou appuyez sur Entrée pour l’ouvrir.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Double-click a file or press Enter to play it.</source>
        <translation>Double-cliquez sur un fichier ou appuyez sur Entrée pour le lire.</translation>
    </message>
    <message>
        <source>Title of the current track</source>
        <translation>Titre du morceau en cours</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Opens the help window.</source>
        <translation>Ouvre la fenêtre d’aide.</translation>
    </message>
    <message>
        <source>View Playlist</source>
        <translation>Afficher la liste de lecture</translation>
    </message>
    <message>
        <source>Slides the playlist open or shut.</source>
        <translation>Ouvre ou ferme la liste de lecture.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Moves the selected track up the playlist.</source>
        <translation>Monte le morceau sélectionné dans la liste de lecture.</translation>
    </message>
    <message>
        <source>Moves the selected track down the playlist.</source>
        <translation>Descend le morceau sélectionné dans la liste de lecture.</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Double-click a track or press Enter to play it; Delete removes it.</source>
        <translation>Double-cliquez sur un morceau ou appuyez sur Entrée pour le lire ; Suppr le retire.</translation>
    </message>
    <message>
        <source>Play Selection</source>
        <translation>Lire la sélection</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Add To Playlist</source>
        <translation>Ajouter à la liste de lecture</translation>
    </message>
    <message>
        <source>Clear Playlist</source>
        <translation>Vider la liste de lecture</translation>
    </message>
    <message>
        <source>Animated Title</source>
        <translation>Titre animé</translation>
    </message>
    <message>
        <source>Open Playlist</source>
        <translation>Ouvrir une liste de lecture</translation>
    </message>
    <message>
        <source>Save Playlist</source>
        <translation>Enregistrer la liste de lecture</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Remove Selection</source>
        <translation>Retirer la sélection</translation>
    </message>
    <message>
        <source>Move Selection To Top</source>
        <translation>Placer la sélection en tête</translation>
    </message>
    <message>
        <source>Move Selection To Bottom</source>
        <translation>Placer la sélection à la fin</translation>
    </message>
    <message>
        <source>&amp;FileOptions</source>
        <translation>&amp;Options de fichier</translation>
    </message>
    <message>
        <source>&amp;Playlist</source>
        <translation>&amp;Liste de lecture</translation>
    </message>
    <message>
        <source>Sound card is busy or not enabled!</source>
        <translation>La carte son est occupée ou désactivée !</translation>
    </message>
    <message>
        <source>The program is not designed to handle the associated file format.</source>
        <translation>Le programme n’est pas conçu pour ce format de fichier.</translation>
    </message>
    <message>
        <source>The following error occured:  </source>
        <translation>L’erreur suivante s’est produite :  </translation>
    </message>
</context>
</TS>
