/*
 * Checks a store that keeps registry-style keys and typed values in a text file. It covers values
 * surviving a reopen with their type, names and key paths matching regardless of case, and key
 * deletion taking subkeys but sparing siblings. Two stores on one file see each other's writes,
 * while BeginUpdate/EndUpdate holds writes back until the end. Read-only mode keeps changes in
 * memory only, and damaged lines in the file are skipped. Each test gets a fresh temporary
 * directory from the fixture.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vellum;

class RegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The sub directory does not exist at first, so the first write must create it; the
    // damaged-lines test makes it by hand before writing the file itself.
    QString file() const { return dir.path() + QStringLiteral("/sub/HKCU.reg"); }
};

TEST_F(RegistryStoreTest, ValuesSurviveAReopenWithTheirTypes) {
    const QString key = QStringLiteral("Software\\Quillwork\\Vellum\\4.0\\Settings");
    // The value mixes backslashes, quotes, a CR LF line break, non-Latin characters and '=', ';'
    // and '[', which a line-based file could otherwise mistake for its own syntax.
    const QString tricky = QStringLiteral("C:\\path \"quoted\"\r\n二行目 = ; [x]");
    {
        TRegistryStore reg(file());
        reg.WriteString(key, QStringLiteral("CDPath"), tricky);
        reg.WriteInteger(key, QStringLiteral("Limit"), -2);
        reg.WriteBinary(key, QStringLiteral("Blob"), QByteArray("\x00\xFF\x10", 3));
        // An empty name stores the key's default value, which is read back with an empty name as
        // well.
        reg.WriteString(key, QString(), QStringLiteral("default"));
    }
    TRegistryStore reg(file());
    EXPECT_EQ(reg.ReadString(key, QStringLiteral("cdpath")), tricky); // names ignore case
    EXPECT_EQ(reg.ReadInteger(key.toLower(), QStringLiteral("Limit")), -2);
    EXPECT_EQ(reg.ReadBinary(key, QStringLiteral("Blob")), QByteArray("\x00\xFF\x10", 3));
    EXPECT_EQ(reg.ReadString(key, QString()), QStringLiteral("default"));
    // A value of another type reads as missing rather than as garbage.
    EXPECT_FALSE(reg.ReadInteger(key, QStringLiteral("CDPath")).has_value());
    EXPECT_FALSE(reg.ReadString(key, QStringLiteral("Missing")).has_value());
    // A parent key counts as existing once a key below it holds values.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Quillwork")));
}

TEST_F(RegistryStoreTest, DeleteKeyTakesSubkeysAndLeavesSiblings) {
    TRegistryStore reg(file());
    reg.WriteString(QStringLiteral("A\\B"), QStringLiteral("v"), QStringLiteral("1"));
    reg.WriteString(QStringLiteral("A\\B\\C"), QStringLiteral("v"), QStringLiteral("2"));
    reg.WriteString(QStringLiteral("A\\BB"), QStringLiteral("v"), QStringLiteral("3"));
    // Only direct children are listed: C under B is not, and BB is a sibling of B, not a child,
    // despite the shared prefix.
    EXPECT_EQ(reg.KeyNames(QStringLiteral("A")), (QStringList{QStringLiteral("B"), QStringLiteral("BB")}));
    // A lower-case path still finds and deletes the key.
    reg.DeleteKey(QStringLiteral("a\\b"));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("A\\B\\C")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("A\\B")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("A\\BB"), QStringLiteral("v")), QStringLiteral("3"));
}

TEST_F(RegistryStoreTest, SeesChangesOfAnotherStoreAndBatchesWrites) {
    TRegistryStore first(file());
    TRegistryStore second(file());
    first.WriteInteger(QStringLiteral("K"), QStringLiteral("A"), 1);
    // The second store was opened before this write, yet it reads 1, so reads pick up changes made
    // to the file since.
    EXPECT_EQ(second.ReadInteger(QStringLiteral("K"), QStringLiteral("A")), 1);
    // A write through the second store keeps what the first wrote.
    second.WriteInteger(QStringLiteral("K"), QStringLiteral("B"), 2);
    // The second store's write kept A, so it merged into the file rather than overwriting it with
    // its own older view.
    EXPECT_EQ(first.ValueNames(QStringLiteral("K")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    first.BeginUpdate();
    first.WriteInteger(QStringLiteral("K"), QStringLiteral("C"), 3);
    // A fresh store opened mid-batch does not see C, because nothing reaches the file before
    // EndUpdate.
    EXPECT_FALSE(TRegistryStore(file()).ValueExists(QStringLiteral("K"), QStringLiteral("C")));
    first.EndUpdate();
    EXPECT_TRUE(TRegistryStore(file()).ValueExists(QStringLiteral("K"), QStringLiteral("C")));
}

TEST_F(RegistryStoreTest, ReadOnlyKeepsChangesInMemoryAndTheFileAsItWas) {
    TRegistryStore(file()).WriteString(QStringLiteral("K"), QStringLiteral("A"), QStringLiteral("1"));
    const auto bytes = [this] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const QStringList filesBefore = QDir(dir.path() + QStringLiteral("/sub")).entryList(QDir::Files);
    TRegistryStore reg(file());
    reg.SetReadOnly(true);
    reg.WriteString(QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("2"));
    reg.DeleteValue(QStringLiteral("K"), QStringLiteral("A"));
    reg.BeginUpdate();
    reg.WriteInteger(QStringLiteral("K"), QStringLiteral("C"), 3);
    reg.EndUpdate();
    EXPECT_EQ(reg.ReadString(QStringLiteral("K"), QStringLiteral("B")), QStringLiteral("2"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("K"), QStringLiteral("A")));
    EXPECT_EQ(bytes(), before);
    // The file list is compared too, so read-only mode must not leave any extra file beside the
    // store.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/sub")).entryList(QDir::Files), filesBefore);
}

TEST_F(RegistryStoreTest, DamagedLinesAreSkippedNotFatal) {
    QDir().mkpath(dir.path() + QStringLiteral("/sub"));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only "ok" (dword 0000000a, which is 10) and "s" are well formed; the garbage line, the bad
    // dword, the unterminated quote and the bad hex are all dropped, which leaves two names.
    f.write("garbage\n[HKEY_CURRENT_USER\\K]\n\"ok\"=dword:0000000a\n\"bad\"=dword:zz\n\"open=\"x\n"
            "\"hex\"=hex:01,zz\n\"s\"=\"v\"\n");
    f.close();
    TRegistryStore reg(file());
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("K"), QStringLiteral("ok")), 10);
    EXPECT_EQ(reg.ReadString(QStringLiteral("K"), QStringLiteral("s")), QStringLiteral("v"));
    EXPECT_EQ(reg.ValueNames(QStringLiteral("K")).size(), 2);
}
