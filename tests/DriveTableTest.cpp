/*
 * Runs made-up mount tables and drive settings through the parsers and compares the letters, roots
 * and types that come out. The parser tests pass text or entries in and get a vector back, sharing
 * nothing; where mount points have to exist, a temporary tree supplies the directories and a fake
 * block device directory. The DriveTableTest and IsForeignMountPointTest cases query one table
 * shared by the whole process, so each first creates a ScopedDriveSetting and keeps it alive while
 * it looks drives up. Mount points are written relative to the tree and get its root put in front,
 * so expected roots have to be built the same way.
 */
#include "platform/DriveTable.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <thread>

using namespace sarnaby::platform;
using sarnaby::test::ScopedDriveSetting, sarnaby::test::TempTree;

namespace {

// Joins the letters in table order, so that one string comparison checks the number of drives and
// their order together. An empty table gives "".
std::string Letters(const std::vector<Drive>& drives) {
    std::string letters;
    for (const Drive& drive : drives) {
        letters += drive.Letter;
    }
    return letters;
}

// One mount of a sample table. The point starts with '/', because MountLines puts it straight
// behind the root and another test skips exactly that one character.
struct SampleMount {
    const char* source;
    const char* point; // below the tree
    const char* type;
};

// Mount table lines for the sample, its mount points below Root.
std::string MountLines(const std::string& Root, std::span<const SampleMount> Sample) {
    std::string table;
    for (const SampleMount& m : Sample) {
        // With Root "/tmp/t", the sample {"tmpfs", "/ram", "tmpfs"} becomes "tmpfs /tmp/t/ram
        // tmpfs rw 0 0". Nothing is escaped here, so a root with a blank in it would shift the
        // fields.
        table += std::string(m.source) + " " + Root + m.point + " " + m.type + " rw 0 0\n";
    }
    return table;
}

} // namespace

TEST(ParseMountTableTest, SplitsFieldsAndDecodesOctalEscapes) {
    // The doubled backslashes reach the parser as single ones: \040 is octal for a blank, \134 for
    // a backslash and \011 for a tab. Of the six lines, the one with two fields and the empty one
    // are dropped, which leaves four. A tab separates fields as a blank does, and the last line
    // counts without a line break.
    const std::vector<MountEntry> mounts =
        ParseMountTable("/dev/sda1 / ext4 rw,relatime 0 0\n"
                        "//server/share\\040one /mnt/My\\040Share cifs rw 0 0\n"
                        "/dev/sdb1\t/media/a\\134b\\011c vfat rw 0 0\n"
                        "short line\n"
                        "\n"
                        "tmpfs /tmp tmpfs rw 0 0");
    // Fatal on purpose: the lines below index up to mounts[3].
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].Source, "/dev/sda1");
    EXPECT_EQ(mounts[0].MountPoint, "/");
    EXPECT_EQ(mounts[0].FsType, "ext4");
    EXPECT_EQ(mounts[1].Source, "//server/share one");
    EXPECT_EQ(mounts[1].MountPoint, "/mnt/My Share");
    // The decoded tab stays inside the mount point. Escapes therefore have to be decoded after the
    // line is split, or this entry would fall apart into more fields.
    EXPECT_EQ(mounts[2].MountPoint, "/media/a\\b\tc");
    EXPECT_EQ(mounts[3].MountPoint, "/tmp");
}

TEST(DrivesFromMountsTest, LettersFollowMountPointOrderAndSkipWhatIsNoDisk) {
    TempTree tree;
    // Every mount point of the sample exists except "/missing", so a mount that gets no letter is
    // refused for its type or its place, not for want of a directory.
    for (const char* dir : {"data", "net", "cd", "ram", "usb", "usbpart", "proc/inner", "ovl",
                            "bind", "later", "sshfs", "zimage", "zsnap/core"}) {
        tree.MakeDir(dir);
    }
    tree.WriteFile("a-file", "");
    // A fake /sys/class/block: sdc is removable, sdd1 is a partition of removable sdd.
    tree.WriteFile("sys/sdc/removable", "1\n");
    tree.WriteFile("sys/sda1/removable", "0\n");
    tree.WriteFile("sys/sdd/removable", "1\n");
    // The partition has no removable file of its own. Its answer is found by following the link
    // below into sdd's directory and looking one level up, where the file holds "1".
    tree.MakeDir("sys/sdd/sdd1");
    std::filesystem::create_directory_symlink(tree.Path("sys/sdd/sdd1"), tree.Path("sys/sdd1"));

    const std::string r = tree.Root();
    const SampleMount sample[] = {
        {"proc", "/proc", "proc"},
        {"tmpfs", "/proc/inner", "tmpfs"}, // below a virtual file system
        {"/dev/sda1", "/data", "ext4"},
        {"server:/x", "/net", "nfs4"},
        {"/dev/sr0", "/cd", "iso9660"},
        {"tmpfs", "/ram", "tmpfs"},
        {"/dev/sdc", "/usb", "vfat"},
        {"/dev/sdd1", "/usbpart", "vfat"},
        {"none", "/ovl", "overlay"},      // no disk
        {"/srv/x", "/bind", "none"},      // bind noise
        {"/dev/sda1", "/a-file", "ext4"}, // not a directory
        {"/dev/sda1", "/missing", "ext4"},
        {"tmpfs", "/later", "tmpfs"},
        {"/dev/sda2", "/later", "ext4"}, // hides the tmpfs
        {"me@host:/", "/sshfs", "fuse.sshfs"},
        {"/dev/loop3", "/zsnap/core", "squashfs"}, // read-only images
        {"/dev/loop4", "/zimage", "erofs"},
    };
    // The root is an overlay, a type that costs "/ovl" its letter, yet "/" still has to become C.
    const std::vector<MountEntry> mounts =
        ParseMountTable("overlay / overlay rw 0 0\n" + MountLines(r, sample));
    // The second argument is the directory in which block devices are looked up by their last
    // name: /dev/sdc is found as sys/sdc there.
    const std::vector<Drive> drives = DrivesFromMounts(mounts, r + "/sys");

    // Of the seventeen sample mounts seven drop out: the two at and below /proc, the overlay, the
    // bind mount, the file, the missing directory and the hidden tmpfs. Ten remain, and the root
    // makes eleven. Letters go by mount point and not by table line: "/cd" comes before "/data"
    // though it is listed later, and "/zimage" before "/zsnap/core" since 'i' sorts before 'n'.
    const struct {
        char letter;
        const char* root;
        DriveType type;
    } expected[] = {
        {'C', "/", DriveType::Fixed},
        {'D', "/cd", DriveType::CdRom},
        {'E', "/data", DriveType::Fixed},
        {'F', "/later", DriveType::Fixed},
        {'G', "/net", DriveType::Remote},
        {'H', "/ram", DriveType::RamDisk},
        {'I', "/sshfs", DriveType::Remote},
        {'J', "/usb", DriveType::Removable},
        {'K', "/usbpart", DriveType::Removable},
        {'L', "/zimage", DriveType::CdRom},
        {'M', "/zsnap/core", DriveType::CdRom},
    };
    ASSERT_EQ(drives.size(), std::size(expected)) << Letters(drives);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        // C is the machine's own "/", the one root that doesn't lie below the tree.
        const std::string root = expected[i].letter == 'C' ? "/" : r + expected[i].root;
        EXPECT_EQ(drives[i].Letter, expected[i].letter);
        EXPECT_EQ(drives[i].Root, root);
        EXPECT_EQ(drives[i].Type, expected[i].type) << root;
    }
}

TEST(DrivesFromMountsTest, MountsBelowAnAutofsPointGetLettersTheAutofsPointNone) {
    TempTree tree;
    const SampleMount sample[] = {
        {"systemd-1", "/net", "autofs"},
        {"host:/share", "/net/host/share", "nfs4"},
        {"auto.media", "/media", "autofs"},
        {"/dev/sdb1", "/media/usb", "ext4"},
        {"systemd-1", "/auto", "autofs"}, // nothing mounted there yet
        {"sysfs", "/sys", "sysfs"},
        {"tmpfs", "/sys/inner", "tmpfs"}, // below a virtual file system that is not autofs
    };
    for (const SampleMount& m : sample) {
        // Skips the leading '/', so that the name is relative to the tree: "/net/host/share"
        // becomes "net/host/share".
        tree.MakeDir(m.point + 1);
    }
    // The directory for block devices doesn't exist here. A disk about which nothing can be
    // learned counts as fixed, as /dev/sdb1 does below.
    const std::vector<Drive> drives =
        DrivesFromMounts(ParseMountTable(MountLines(tree.Root(), sample)), tree.Path("none"));
    // Seven mounts give two letters, and C stands for "/" although no line names it. "/media/usb"
    // sorts before "/net/host/share" and takes D. The tmpfs below sysfs gets none, while the
    // mounts below the autofs points do.
    ASSERT_EQ(Letters(drives), "CDE");
    EXPECT_EQ(drives[1].Root, tree.Path("media/usb"));
    EXPECT_EQ(drives[1].Type, DriveType::Fixed);
    EXPECT_EQ(drives[2].Root, tree.Path("net/host/share"));
    EXPECT_EQ(drives[2].Type, DriveType::Remote);
}

TEST(DrivesFromMountsTest, CIsTheRootEvenWithoutAMountAndLettersEndAtZ) {
    TempTree tree;
    std::string table = "server:/ / nfs rw 0 0\n";
    // Thirty mounts, m10 to m39. All numbers have two digits, so their order as text is also their
    // order as numbers.
    for (int i = 10; i < 40; ++i) {
        table += "tmpfs " + tree.MakeDir("m" + std::to_string(i)) + " tmpfs rw 0 0\n";
    }
    const std::vector<Drive> drives = DrivesFromMounts(ParseMountTable(table), tree.Root());
    // After C, the letters D to Z serve 23 mounts, m10 to m32. The seven from m33 on get none, and
    // no letter is used twice.
    EXPECT_EQ(Letters(drives), "CDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(drives.front().Type, DriveType::Remote);
    EXPECT_EQ(drives.back().Root, tree.Path("m32"));

    // Without any mount there is still one drive, since the root always exists; with no type to go
    // by it counts as fixed.
    const std::vector<Drive> bare = DrivesFromMounts({}, tree.Root());
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].Root, "/");
    EXPECT_EQ(bare[0].Type, DriveType::Fixed);
}

TEST(ParseDriveSettingTest, LettersRootsAndTypes) {
    // Twelve entries, of which five are dropped: the relative root, the empty entry, "Q" without a
    // root, the digit as a letter, and the second D, because the first one given wins. A trailing
    // '/' is cut from the root, and a small letter is raised. The text after a ':' is a type only
    // when it is a known one, so "/a:b" stays a path.
    const std::vector<Drive> drives =
        ParseDriveSetting("D=/mnt/data/;c=/;E=/media/cd:cdrom;F=/net:remote;G=/a:b;X=relative;"
                          ";Q;1=/x;D=/other;H=/r:ramdisk;I=/u:removable");
    // The result is sorted by letter: C comes first although D was given before it.
    const struct {
        char letter;
        const char* root;
        DriveType type;
    } expected[] = {
        {'C', "/", DriveType::Fixed},         {'D', "/mnt/data", DriveType::Fixed},
        {'E', "/media/cd", DriveType::CdRom}, {'F', "/net", DriveType::Remote},
        {'G', "/a:b", DriveType::Fixed},      {'H', "/r", DriveType::RamDisk},
        {'I', "/u", DriveType::Removable},
    };
    ASSERT_EQ(drives.size(), std::size(expected)) << Letters(drives);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].Letter, expected[i].letter);
        EXPECT_EQ(drives[i].Root, expected[i].root);
        EXPECT_EQ(drives[i].Type, expected[i].type) << expected[i].root;
    }
}

TEST(DriveTableTest, TheSettingReplacesTheTable) {
    // E's root lies inside D's, and both lie below C's. The path lookups further down depend on
    // this nesting.
    ScopedDriveSetting setting("C=/;D=/mnt/data;E=/mnt/data/cd:cdrom;F=/srv:remote");
    EXPECT_EQ(Letters(DriveTable()), "CDEF");
    // A small letter finds the same drive as the capital one.
    EXPECT_EQ(GetDriveType('d'), DriveType::Fixed);
    EXPECT_EQ(GetDriveType('E'), DriveType::CdRom);
    EXPECT_EQ(GetDriveType('F'), DriveType::Remote);
    // A letter without a drive is no error: its type is None and, below, its root is empty.
    EXPECT_EQ(GetDriveType('G'), DriveType::None);
    EXPECT_EQ(DriveRoot('D'), "/mnt/data");
    EXPECT_EQ(DriveRoot('G'), "");

    EXPECT_EQ(DriveOfPath("/mnt/data/x/y"), 'D');
    EXPECT_EQ(DriveOfPath("/mnt/data"), 'D');
    EXPECT_EQ(DriveOfPath("/mnt/data/cd/z"), 'E') << "the longest root wins";
    // "/mnt/data" equals the first nine characters of this path, but the next one is 'b'. A plain
    // prefix comparison would answer D.
    EXPECT_EQ(DriveOfPath("/mnt/database"), 'C') << "roots end at a '/'";
    EXPECT_EQ(DriveOfPath("/home"), 'C');
}

TEST(DriveTableTest, ARootOfTheSettingIsTakenAsTheSystemReportsIt) {
    TempTree tree;
    tree.MakeDir("real/data");
    std::filesystem::create_directory_symlink(tree.Path("real/data"), tree.Path("ldata"));
    // D goes through the link and ends in "./". E has a doubled '/' and steps up from the link:
    // resolved first, ldata is real/data and its parent is real, whereas shortening the text alone
    // would give the tree's root. F can't be resolved and loses just its last '/'.
    const std::string setting =
        "C=/;D=" + tree.Path("ldata/./") + ";E=" + tree.Root() + "//ldata/..;F=/no/such/dir/../x/";
    ScopedDriveSetting drives(setting.c_str());
    EXPECT_EQ(DriveRoot('D'), tree.Path("real/data"));
    EXPECT_EQ(DriveRoot('E'), tree.Path("real")) << "'..' after a link leaves the link's target";
    EXPECT_EQ(DriveRoot('F'), "/no/such/dir/../x") << "a root that does not exist stays as written";
    // A walk that meets real/data has to recognize it as D's root. With the link's path kept as
    // the root, neither this comparison nor the next one would match.
    EXPECT_TRUE(IsForeignMountPoint(tree.Path("real/data"), tree.Path("real")));
    EXPECT_EQ(DriveOfPath(tree.Path("real/data/page.htm")), 'D');
}

TEST(DriveTableTest, APathOutsideEveryDriveHasNoLetter) {
    // A setting is taken as the whole table: no C is added for "/", unlike in a table made from
    // mounts.
    ScopedDriveSetting setting("D=/mnt/data");
    EXPECT_EQ(DriveOfPath("/home"), '\0');
    EXPECT_EQ(DriveOfPath("/mnt/data/a"), 'D');
}

TEST(IsForeignMountPointTest, OtherDrivesRootsAndVirtualFileSystemsAreForeign) {
    ScopedDriveSetting setting("C=/;D=/mnt/data;E=/mnt/data/cd:cdrom");
    const struct {
        // The directory a walk has come to; walkRoot is the one it started from.
        const char* path;
        const char* walkRoot;
        bool foreign;
    } cases[] = {
        {"/mnt/data", "/", true},
        {"/mnt/data", "/mnt", true},
        {"/mnt/data/cd", "/mnt/data", true},
        {"/mnt/data/cd", "/mnt/data/cd", false},
        {"/mnt/data/sub", "/mnt/data", false},
        {"/mnt/database", "/", false},
        {"/home/web", "/", false},
        {"/proc", "/", true}, // the mount table of the machine always has proc there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsForeignMountPoint(c.path, c.walkRoot), c.foreign)
            << c.path << " walking " << c.walkRoot;
    }
}

TEST(ChangedMountPointsTest, MountsThatCameWentOrWereReplacedOnTheirPoint) {
    // Between the two tables "/" and "/tmp" merely swap places, which is no change. "/srv" keeps
    // its point and type but has another source, "/web/usb" goes, and "/web/new" comes.
    const std::vector<MountEntry> before = {{"/dev/sda1", "/", "ext4"},
                                            {"tmpfs", "/tmp", "tmpfs"},
                                            {"/dev/sdb1", "/web/usb", "vfat"},
                                            {"/dev/sdc1", "/srv", "ext4"}};
    EXPECT_TRUE(ChangedMountPoints(before, before).empty());
    const std::vector<MountEntry> after = {{"tmpfs", "/tmp", "tmpfs"},
                                           {"/dev/sda1", "/", "ext4"},
                                           {"/dev/sdd1", "/srv", "ext4"}, // replaced
                                           {"tmpfs", "/web/new", "tmpfs"},
                                           {"tmpfs", "/web/new", "tmpfs"}}; // stacked twice
    // Sorted, and each point once, although "/web/new" stands in the table twice.
    EXPECT_EQ(ChangedMountPoints(before, after),
              (std::vector<std::string>{"/srv", "/web/new", "/web/usb"}));
    // Which table is the older one makes no difference: an unmount is reported just as a mount is.
    EXPECT_EQ(ChangedMountPoints(after, before), ChangedMountPoints(before, after));
}

// The watch reads the table again while walks on other threads may look drives up: each
// reader keeps the table it began with.
TEST(DriveTableTest, TheTableCanBeReadAgainWhileOtherThreadsLookItUp) {
    // Every reload finds the same setting, so the right answers never change. A reader that sees
    // anything else has caught a table half replaced.
    ScopedDriveSetting setting("C=/;D=/mnt/data");
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([] {
            for (int n = 0; n < 2000; ++n) {
                // Expectations that don't stop the test are used here, since a fatal one would
                // only leave this lambda and not the test.
                EXPECT_EQ(DriveOfPath("/mnt/data/x"), 'D');
                EXPECT_TRUE(IsForeignMountPoint("/mnt/data", "/"));
                EXPECT_EQ(DriveTable().size(), 2u);
            }
        });
    }
    for (int n = 0; n < 200; ++n) {
        ReloadDriveTable();
    }
    // The readers have to end before the setting goes out of scope, and destroying a thread that
    // was not joined would terminate the program.
    for (std::thread& reader : readers) {
        reader.join();
    }
    // The setting decides about the letters only. IsForeignMountPoint needs the real mounts beside
    // it, so they are loaded even when a setting is in force.
    EXPECT_FALSE(MountTable().empty()) << "the machine's mount table is read as well";
}
