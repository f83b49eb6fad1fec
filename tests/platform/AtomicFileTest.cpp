/*
 * Exercises WriteFileAtomically, which writes through a dot-named temporary and leaves no such
 * temporary behind. The tests cover a maximum-length multibyte name, and refusals with messages
 * for read-only targets, folders and missing parent folders. They also cover writes through
 * symbolic links that keep the link, and the removal of stale temporaries with this file's prefix
 * that no save holds under flock. The helpers read and write whole files, list dot-named files to
 * spot leftover temporaries, and turn a thrown EOleSysError into its message text.
 */
#include "platform/AtomicFile.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vellum {
namespace {

// A file that cannot be opened reads as a fixed placeholder, so a missing file fails the
// comparisons visibly instead of matching as empty.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE here returns only from this helper, so the calling test keeps running after a failed
// open.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Temporaries are dot-named, as the cases in the last test show, so an empty result means none is
// left in the folder.
QStringList Hidden(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// Returns an empty string when the save succeeds, so a save that should have been refused fails
// the message comparison.
QString Message(const QString& path, const QByteArray& bytes) {
    try {
        WriteFileAtomically(path, bytes);
    } catch (const EOleSysError& e) {
        return e.Message();
    }
    return QString();
}

TEST(AtomicFile, AJapaneseNameAsLongAsTheSystemAllowsIsSaved) {
    QTemporaryDir tmp;
    // 84 characters of three bytes each: 252 of the 255 bytes a name may have.
    const QString name = QString(80, QChar(0x540D)) + QStringLiteral("名刺データ").left(4);
    ASSERT_EQ(QFile::encodeName(name).size(), 252);
    const QString path = tmp.filePath(name);
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "second");
    EXPECT_EQ(Read(path), QByteArray("second"));
    EXPECT_TRUE(Hidden(tmp).isEmpty());
    // The prefix plus the six-character suffix must fit in 20 characters, so the temporary's name
    // stays far below the byte limit even though the target name alone takes 252 bytes.
    EXPECT_LE(TemporaryPrefix(path).size() + 6, 20);
}

TEST(AtomicFile, ReadOnlyTargetsAndFoldersAreRefusedAndKept) {
    QTemporaryDir tmp;
    const QString locked = tmp.filePath(QStringLiteral("locked.xv4"));
    Write(locked, "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    // Refused even for root, who could write it.
    EXPECT_EQ(Message(locked, "new"),
              QStringLiteral("ファイル %1 は読み取り専用のため保存できません").arg(locked));
    EXPECT_EQ(Read(locked), QByteArray("keep"));

    const QString folder = tmp.filePath(QStringLiteral("folder.xv4"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("folder.xv4")));
    EXPECT_EQ(Message(folder, "new"),
              QStringLiteral("ファイル %1 を保存できません（同じ名前のフォルダーがあります）").arg(folder));

    // Missing parent folders are reported, not created.
    const QString nowhere = tmp.filePath(QStringLiteral("no/such/x.xv4"));
    EXPECT_EQ(Message(nowhere, "new"),
              QStringLiteral("ファイル %1 を保存できません（フォルダーが見つかりません）").arg(nowhere));
    EXPECT_TRUE(Hidden(tmp).isEmpty());
}

TEST(AtomicFile, ASymbolicLinkStaysALinkAndItsFileIsReplaced) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("real")));
    const QString real = tmp.filePath(QStringLiteral("real/card.xv4"));
    const QString link = tmp.filePath(QStringLiteral("card.xv4"));
    Write(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    WriteFileAtomically(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("new"));
    // The temporary went beside the real file, and is gone.
    EXPECT_TRUE(Hidden(tmp).isEmpty());
    // Hidden files are counted, so a temporary left beside the real file would raise the count
    // from 1 to 2.
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("real"))).entryList(QDir::Hidden | QDir::Files).size() == 1);

    // A link to a file not yet there makes that file.
    const QString dangling = tmp.filePath(QStringLiteral("later.xv4"));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("real/later.xv4")), dangling));
    WriteFileAtomically(dangling, "made");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(Read(tmp.filePath(QStringLiteral("real/later.xv4"))), QByteArray("made"));
}

TEST(AtomicFile, TemporariesOfKilledSavesGoAtTheNextSave) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("card.xv4"));
    const QString prefix = TemporaryPrefix(path);
    // Written a moment ago or long ago, a temporary no save holds locked is left over.
    const struct {
        QString Name;
        bool Writing;
        bool Removed;
    } cases[] = {
        {prefix + QStringLiteral("a1b2c3"), false, true},
        {QStringLiteral(".card.xv4.Zz9Yy8"), false, true}, // the longer naming of earlier versions
        {prefix + QStringLiteral("d4e5f6"), true, false},  // a save is writing it now
        {TemporaryPrefix(tmp.filePath(QStringLiteral("other.xv4"))) + QStringLiteral("g7h8i9"), false, false},
        {QStringLiteral(".card.xv4.toolong1"), false, false},
    };
    // Expected results: stale temporaries with this file's prefix or with the older long naming
    // are removed. The locked one stays, and so do another file's temporary and a name whose
    // suffix is longer than six characters.
    std::vector<int> held;
    for (const auto& c : cases) {
        const QString file = tmp.filePath(c.Name);
        Write(file, "left over");
        if (!c.Writing) continue;
        // flock locks belong to the open file description, so a save that tries to lock this file
        // through its own descriptor finds it held, even within this process.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        held.push_back(fd);
    }
    WriteFileAtomically(path, "saved");
    // The descriptors are closed only after the save, so the locks are held for its whole run.
    for (const int fd : held) ::close(fd);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(tmp.filePath(c.Name)), !c.Removed) << c.Name.toStdString();
    EXPECT_EQ(Read(path), QByteArray("saved"));
}

} // namespace
} // namespace vellum
