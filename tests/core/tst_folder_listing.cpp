/*
 * Tests the folder-browsing helpers, against real temporary folders for the listings and against
 * plain strings for the path and mount-table functions. The listing tests create their entries,
 * call a helper and compare the complete list, so the filter and the order are checked together.
 * The order depends on the process-wide default locale, which the sorting tests set before the
 * call and cleanup resets afterwards. Table-driven tests take their rows from the matching _data
 * slot, and the mount-table parser gets its folder check as a function, so its rows don't depend
 * on the machine's disks.
 */
#include "core/listing/folder_listing.h"
#include "core/listing/mount_table.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
// WriteOnly creates the file or empties an existing one, and the QFile destructor closes it, so
// the entry is on disk when touch returns.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestFolderListing : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row, so a locale set by one test can't
    // change the order in the next.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void filesMatchMp3InAnyCaseAndSkipHiddenAndNonFiles()
    {
        QTemporaryDir tmp;
        const QDir d(tmp.path());
        // "mp3" has the right letters but no dot, and "x.mp3.bak" has the suffix in the middle;
        // both must be left out.
        for (const char *name : {"a.mp3", "B.MP3", "c.wav", ".hidden.mp3", "song.Mp3", "x.mp3.bak", "mp3"})
            touch(d.filePath(QLatin1String(name)));
        QVERIFY(d.mkdir(QStringLiteral("folder.mp3")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("a.mp3")), d.filePath(QStringLiteral("link.mp3"))));
        // A link counts by its target: link.mp3 leads to a file and is listed under its own name,
        // while dangling.mp3 leads nowhere and is dropped.
        QVERIFY(QFile::link(d.filePath(QStringLiteral("gone")), d.filePath(QStringLiteral("dangling.mp3"))));

        // By code unit, B (0x42) would come before a (0x61); the expected order needs a language's
        // collation, so the locale is fixed first.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QStringList names;
        QString error;
        QVERIFY(folders::listMp3Files(tmp.path(), &names, &error));
        QCOMPARE(names, (QStringList{"a.mp3", "B.MP3", "link.mp3", "song.Mp3"}));
    }

    void subfoldersSkipHiddenAndFiles()
    {
        QTemporaryDir tmp;
        const QDir d(tmp.path());
        for (const char *name : {"Rock", "jazz", ".config", "Ämbient"})
            QVERIFY(d.mkdir(QString::fromUtf8(name)));
        touch(d.filePath(QStringLiteral("notes.txt")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("jazz")), d.filePath(QStringLiteral("linked"))));

        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QStringList names;
        // The error pointer may be null when the caller doesn't want the reason.
        QVERIFY(folders::listSubfolders(tmp.path(), &names, nullptr));
        QCOMPARE(names, (QStringList{"Ämbient", "jazz", "linked", "Rock"}));
    }

    void orderFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("English") << "en_US" << QStringList{"A.mp3", "ä.mp3", "b.mp3", "z.mp3"};
        // Swedish has ä as a letter of its own after z, while English sorts it with a. The C row
        // ends the same way, but by code unit: z is 0x7A and ä is 0xE4.
        QTest::newRow("Swedish") << "sv_SE" << QStringList{"A.mp3", "b.mp3", "z.mp3", "ä.mp3"};
        QTest::newRow("C") << "C" << QStringList{"A.mp3", "b.mp3", "z.mp3", "ä.mp3"};
    }

    void orderFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        QLocale::setDefault(QLocale(locale));
        QStringList names{"z.mp3", "b.mp3", "ä.mp3", "A.mp3"};
        folders::sortLocaleAware(names);
        QCOMPARE(names, expected);
    }

    void unreadableFolderGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "nowhere" << "No such file or directory";
        QTest::newRow("a file") << "file.mp3" << "Not a directory";
    }

    void unreadableFolderGivesTheSystemsReason()
    {
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        touch(QDir(tmp.path()).filePath(QStringLiteral("file.mp3")));
        const QString folder = QDir(tmp.path()).filePath(relative);
        // The stale entry proves that a failed listing empties the caller's list.
        QStringList names{"stale"};
        QString error;
        QVERIFY(!folders::listMp3Files(folder, &names, &error));
        QCOMPARE(error, reason);
        QVERIFY(names.isEmpty());
        // Cleared so that the second check can't pass on the text left by the first call.
        error.clear();
        QVERIFY(!folders::listSubfolders(folder, &names, &error));
        QCOMPARE(error, reason);
    }

    void ancestors_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("expected");
        // Ancestors run from the root down to the folder itself, so the last entry doubles as the
        // folder's normal form: "//srv//tunes" ends in "/srv/tunes".
        QTest::newRow("root") << "/" << QStringList{"/"};
        QTest::newRow("deep") << "/home/me/Music" << QStringList{"/", "/home", "/home/me", "/home/me/Music"};
        QTest::newRow("trailing slash") << "/home/" << QStringList{"/", "/home"};
        QTest::newRow("dot-dot") << "/home/me/../you" << QStringList{"/", "/home", "/home/you"};
        QTest::newRow("doubled slash") << "//srv//tunes" << QStringList{"/", "/srv", "/srv/tunes"};
    }

    void ancestors()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, expected);
        QCOMPARE(folders::ancestorsOf(folder), expected);
        QCOMPARE(folders::folderName(folder), folders::folderName(expected.last()));
        QCOMPARE(folders::normalFolder(folder), expected.last());
    }

    void driveRoot_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root itself") << "/" << "/";
        QTest::newRow("inside a volume") << "/home/me" << "/home";
        QTest::newRow("a volume's root") << "/media/me/USB" << "/media/me/USB";
        // A root matches only at a whole path component: "/homework" begins with "/home", but a
        // "w" follows instead of a slash, so "/" is its root.
        QTest::newRow("shares a prefix only") << "/homework" << "/";
        QTest::newRow("above a volume") << "/media/me" << "/";
        QTest::newRow("nested volumes: deepest") << "/home/me/nfs/a" << "/home/me/nfs";
    }

    void driveRoot()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        const QStringList roots{"/", "/home", "/media/me/USB", "/home/me/nfs"};
        QCOMPARE(folders::driveRootOf(folder, roots), expected);
    }

    void mountTable_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("notFolders");
        QTest::addColumn<QStringList>("expected");

        // Neither type nor place decides alone: tmpfs is dropped at /run and /dev/shm but kept at
        // /tmp, and /run/media stays although other mounts under /run go.
        QTest::newRow("desktop")
            << QByteArray("sysfs /sys sysfs rw,nosuid 0 0\n"
                          "proc /proc proc rw 0 0\n"
                          "udev /dev devtmpfs rw 0 0\n"
                          "devpts /dev/pts devpts rw 0 0\n"
                          "tmpfs /run tmpfs rw 0 0\n"
                          "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
                          "tmpfs /dev/shm tmpfs rw 0 0\n"
                          "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                          "/dev/loop3 /snap/core22/1380 squashfs ro 0 0\n"
                          "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                          "/dev/nvme0n1p3 /home ext4 rw 0 0\n"
                          "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                          "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
                          "/dev/sdb1 /run/media/me/USB\\040STICK vfat rw 0 0\n"
                          "tmpfs /tmp tmpfs rw 0 0\n"
                          "server:/music /mnt/music nfs4 rw 0 0\n"
                          "systemd-1 /proc/sys/fs/binfmt_misc autofs rw 0 0\n")
            << QStringList{}
            << QStringList{"/", "/boot/efi", "/home", "/mnt/music", "/run/media/me/USB STICK", "/tmp"};
        // Single files can be mount points in a container; only the folder check removes them,
        // since /data has the same device and type.
        QTest::newRow("container")
            << QByteArray("overlay / overlay rw,lowerdir=/a:/b 0 0\n"
                          "proc /proc proc rw 0 0\n"
                          "tmpfs /dev tmpfs rw 0 0\n"
                          "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                          "/dev/sda1 /etc/resolv.conf ext4 rw 0 0\n"
                          "/dev/sda1 /data ext4 rw 0 0\n"
                          "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n")
            << QStringList{"/etc/hosts", "/etc/resolv.conf"}
            << QStringList{"/", "/data"};
        // A mount point listed twice appears once, lines without the fields are skipped, and "/"
        // is added even when no line names it.
        QTest::newRow("stacked, unsorted, no root line")
            << QByteArray("/dev/sdc1 /media/b ext4 rw 0 0\n"
                          "/dev/sdd1 /media/a ext4 rw 0 0\n"
                          "/dev/sde1 /media/b xfs rw 0 0\n"
                          "garbage\n\n")
            << QStringList{}
            << QStringList{"/", "/media/a", "/media/b"};
    }

    void mountTable()
    {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, notFolders);
        QFETCH(QStringList, expected);
        const auto isFolder = [&](const QString &root) { return !notFolders.contains(root); };
        QCOMPARE(driveRootsFromMountTable(table, isFolder), expected);
    }

    void mountFieldEscapes_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("expected");
        // Escapes are three octal digits: 040 is 4 * 8 = 32, a space, and 011 is 9, a tab.
        QTest::newRow("space and tab") << QByteArray("/a\\040b\\011c") << "/a b\tc";
        QTest::newRow("backslash") << QByteArray("/a\\134b") << "/a\\b";
        // 303 and 244 are the bytes 0xC3 and 0xA4, which make one ä, so unescaping has to finish
        // before the bytes are decoded as UTF-8.
        QTest::newRow("utf-8 bytes") << QByteArray("/m\\303\\244") << QString::fromUtf8("/mä");
        // 9 is no octal digit and 04 is one digit short, so both backslashes stay as text.
        QTest::newRow("not an escape") << QByteArray("/a\\9x\\04") << "/a\\9x\\04";
    }

    void mountFieldEscapes()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, expected);
        QCOMPARE(unescapeMountField(field), expected);
    }
};

QTEST_APPLESS_MAIN(TestFolderListing)
#include "tst_folder_listing.moc"
