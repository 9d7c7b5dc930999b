#pragma once

#include "platform/platform.h"

#include <QString>

class MediaEngine;
class QPoint;
class QWidget;

// Everything a component of the main window may use besides its own controls: the engine, the
// system services, the error report and the busy cursor, the values the components share, and
// the routines of the other components under their own names. The main window implements it;
// component tests use a fake.
class WindowContext
{
public:
    WindowContext(MediaEngine *engine, const Platform &platform);
    virtual ~WindowContext();
    WindowContext(const WindowContext &) = delete;
    WindowContext &operator=(const WindowContext &) = delete;

    MediaEngine *engine() const { return m_engine; }
    const Platform &platform() const { return m_platform; }

    // Normal cursor, then "The following error occured:  " + description (critical, Varnola).
    void StandardErrorReport(const QString &description);
    void setBusy(bool busy);

    // A track or playlist path handed in from outside (command line, dropped files), for
    // AddToPlaylist or LoadPlaylistFromPath, which empty it.
    QString pendingPath() const { return m_pendingPath; }
    void setPendingPath(const QString &path) { m_pendingPath = path; }
    // The in-memory copy of the "Animated Title" setting; "1" is on.
    QString motionSetting() const { return m_motionSetting; }
    void setMotionSetting(const QString &value) { m_motionSetting = value; }

    // The window's client height in twips: the playlist panel slides it.
    virtual int heightTwips() const = 0;
    virtual void setHeightTwips(int twips) = 0;
    // The window the help window and the about box open over.
    virtual QWidget *dialogParent() = 0;

    // Routines of one component that the others call; the owner is named at the end.
    virtual void AddToPlaylist() = 0;           // Player
    virtual void LoadPlaylistFromPath() = 0;    // PlaylistFiles
    virtual void setSaveEnabled(bool on) = 0;   // PlaylistFiles: both "Save Playlist" items
    virtual void ShowPlaylistPanel() = 0;       // PlaylistPanel
    virtual void UpdatePlaylistMenus() = 0;     // PlaylistPanel
    virtual void setClearEnabled(bool on) = 0;  // PlaylistPanel: both "Clear Playlist" items
    virtual bool playlistPanelOpen() const = 0; // PlaylistPanel
    virtual void ShowHelp() = 0;                // HelpAbout
    // A press on the title strip, as on the browser's lists: a right one opens the file-options
    // popup.
    virtual void FileOptions_MouseDown(int button, const QPoint &globalPos) = 0; // Browser
    // The track's title in the title strip. Throws StepError, leaving the strip as it was, when
    // the path leaves no title (as TitleFromPath does).
    virtual void ShowTrackTitle(const QString &path) = 0; // TitleDisplay
    virtual void setTitlePointSize(int size) = 0;         // TitleDisplay
    // The main window: shown, raised and activated; closed as its close box closes it.
    virtual void RaiseWindow() = 0;
    virtual void CloseWindow() = 0;
    // The title's pulse.
    virtual void startTitleMotion() = 0; // TitleDisplay
    virtual void stopTitleMotion() = 0;  // TitleDisplay

private:
    MediaEngine *m_engine;
    Platform m_platform;
    QString m_pendingPath;
    QString m_motionSetting;
};
