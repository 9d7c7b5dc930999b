#!/usr/bin/python3
"""A folder that does not answer, as a network mount whose server has gone: a FUSE file system
whose listings sleep. Looking a name up answers at once, so the folder can be entered and a file
in it named; listing a folder and reading a file sleep SECONDS.

Usage: slow_folder.py MOUNT_POINT SECONDS   (runs in the foreground until unmounted)
Holds: song.mp3 (empty), list.m3u (one line naming song.mp3), music/ (a folder).
"""
import errno
import stat
import sys
import time

import fusepy

PLAYLIST = b"song.mp3\r\n"


class SlowFolder(fusepy.Operations):
    def __init__(self, seconds):
        self.seconds = seconds
        self.now = time.time()

    def _entry(self, mode, size=0):
        return {"st_mode": mode, "st_nlink": 2 if stat.S_ISDIR(mode) else 1, "st_size": size,
                "st_uid": 0, "st_gid": 0, "st_atime": self.now, "st_mtime": self.now,
                "st_ctime": self.now}

    def getattr(self, path, fh=None):
        if path in ("/", "/music"):
            return self._entry(stat.S_IFDIR | 0o755)
        if path == "/song.mp3":
            return self._entry(stat.S_IFREG | 0o644)
        if path == "/list.m3u":
            return self._entry(stat.S_IFREG | 0o644, len(PLAYLIST))
        raise fusepy.FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        time.sleep(self.seconds)
        return [".", "..", "song.mp3", "list.m3u", "music"] if path == "/" else [".", ".."]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        time.sleep(self.seconds)
        return PLAYLIST[offset:offset + size] if path == "/list.m3u" else b""


if __name__ == "__main__":
    fusepy.FUSE(SlowFolder(float(sys.argv[2])), sys.argv[1], foreground=True, nothreads=False,
                ro=True, allow_other=False)
