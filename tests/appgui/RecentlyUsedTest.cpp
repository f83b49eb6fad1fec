/*
 * Tests RecentlyUsed::Add, which merges one use of a file into an XBEL bookmark list at a given
 * path. Helpers read and write the list, find a bookmark by href and an application entry by name,
 * and serialize an element so two subtrees can be compared as text. The tests check several
 * things: another program's bookmark serializes the same afterwards, and a shared bookmark gains
 * this program's entry while keeping its added time. A missing list is created owner-only with its
 * namespaces declared. A list Add cannot parse, or one larger than kMaxListBytes, keeps its bytes
 * while Add returns false.
 */
#include "appgui/RecentlyUsed.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vellum {
namespace {

// As GLib writes it: another program's bookmark with data of its own, and
// one of a card that program opened too.
const char kGLibList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/u/notes.txt" added="2026-01-02T03:04:05.000000Z" modified="2026-01-02T03:04:05.000000Z" visited="2026-01-02T03:04:05.000000Z">
    <title>Notes</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T03:04:05.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file:///tmp/card.xv4" added="2026-01-02T03:04:05.000000Z" modified="2026-01-02T03:04:05.000000Z" visited="2026-01-02T03:04:05.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-vellum4"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-02T03:04:05.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// Returns an empty array when the file cannot be opened, so a missing list compares as empty.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the write but
// does not end the calling test.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Walks only the root's direct bookmark children and compares href exactly, so the caller must
// pass it already encoded; returns a null element when nothing matches.
QDomElement Bookmark(const QDomDocument& doc, const QString& href) {
    for (QDomElement b = doc.documentElement().firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (b.attribute(QStringLiteral("href")) == href) return b;
    return {};
}

// Follows info, metadata and the prefixed applications element by their literal tag names, since
// the documents here are parsed without namespace processing. Any missing step gives a null
// element and so a null result.
QDomElement App(const QDomElement& bookmark, const QString& name) {
    const QDomElement apps = bookmark.firstChildElement(QStringLiteral("info"))
                                 .firstChildElement(QStringLiteral("metadata"))
                                 .firstChildElement(QStringLiteral("bookmark:applications"));
    for (QDomElement a = apps.firstChildElement(); !a.isNull(); a = a.nextSiblingElement())
        if (a.attribute(QStringLiteral("name")) == name) return a;
    return {};
}

// Serializes with indent 0, so equal subtrees give equal text.
QString Xml(const QDomElement& e) {
    QString text;
    QTextStream stream(&text);
    e.save(stream, 0);
    return text;
}

// Every use has the same MIME type, application name and exec line; only the file and the time
// vary.
RecentlyUsed::TUse Use(const QString& fileName, const QDateTime& when) {
    return {fileName, QStringLiteral("application/x-vellum4"), QStringLiteral("vellum4"),
            QStringLiteral("vellum4 %u"), when};
}

TEST(RecentlyUsed, UsesMergeIntoTheListOtherProgramsKeep) {
    QTemporaryDir tmp;
    const QString list = tmp.filePath(QStringLiteral("recently-used.xbel"));
    Write(list, kGLibList);
    // Two UTC times a day apart; the second use of the same file must move modified and visited to
    // it.
    const QDateTime first(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    const QDateTime second(QDate(2026, 12, 2), QTime(10, 30), Qt::UTC);
    // Two uses of the card another program already listed, then one use of a new file whose name
    // has a space and non-ASCII characters.
    ASSERT_TRUE(RecentlyUsed::Add(Use(QStringLiteral("/tmp/card.xv4"), first), list));
    ASSERT_TRUE(RecentlyUsed::Add(Use(QStringLiteral("/tmp/card.xv4"), second), list));
    ASSERT_TRUE(RecentlyUsed::Add(Use(QStringLiteral("/tmp/名刺 1.xv4"), first), list));

    QDomDocument before, after;
    // Both are parsed without namespace processing, so prefixed names such as
    // bookmark:applications stay literal for the helpers.
    ASSERT_TRUE(before.setContent(QByteArray(kGLibList), false));
    ASSERT_TRUE(after.setContent(Read(list), false));
    // The two bookmarks from the input plus one for the new file: repeated uses of the same file
    // add no bookmark.
    EXPECT_EQ(after.documentElement().elementsByTagName(QStringLiteral("bookmark")).size(), 3);
    // The other program's bookmark is untouched, its own data included.
    const QString notes = QStringLiteral("file:///home/u/notes.txt");
    EXPECT_EQ(Xml(Bookmark(after, notes)), Xml(Bookmark(before, notes)));

    // The card it opened too: one bookmark, both programs, only ours counted up.
    const QDomElement card = Bookmark(after, QStringLiteral("file:///tmp/card.xv4"));
    // added keeps the other program's value, while modified and visited take the second use's
    // time, written with three fraction digits.
    EXPECT_EQ(card.attribute(QStringLiteral("added")), QStringLiteral("2026-01-02T03:04:05.000000Z"));
    EXPECT_EQ(card.attribute(QStringLiteral("modified")), QStringLiteral("2026-12-02T10:30:00.000Z"));
    EXPECT_EQ(card.attribute(QStringLiteral("visited")), QStringLiteral("2026-12-02T10:30:00.000Z"));
    // The other program's count stays as it was while ours counts both uses, and our exec line is
    // stored in single quotes.
    EXPECT_EQ(App(card, QStringLiteral("gedit")).attribute(QStringLiteral("count")), QStringLiteral("1"));
    const QDomElement ours = App(card, QStringLiteral("vellum4"));
    EXPECT_EQ(ours.attribute(QStringLiteral("count")), QStringLiteral("2"));
    EXPECT_EQ(ours.attribute(QStringLiteral("exec")), QStringLiteral("'vellum4 %u'"));

    // A new file: its name as an encoded URI, added when first used.
    const QDomElement added = Bookmark(after, QStringLiteral("file:///tmp/%E5%90%8D%E5%88%BA%201.xv4"));
    ASSERT_FALSE(added.isNull());
    // A new bookmark's added time is that of its first use.
    EXPECT_EQ(added.attribute(QStringLiteral("added")), QStringLiteral("2026-12-01T09:00:00.000Z"));
    EXPECT_EQ(App(added, QStringLiteral("vellum4")).attribute(QStringLiteral("count")), QStringLiteral("1"));
    // The new bookmark carries the MIME type given in the use.
    EXPECT_EQ(added.firstChildElement(QStringLiteral("info"))
                  .firstChildElement(QStringLiteral("metadata"))
                  .firstChildElement(QStringLiteral("mime:mime-type"))
                  .attribute(QStringLiteral("type")),
              QStringLiteral("application/x-vellum4"));
}

TEST(RecentlyUsed, AMissingListIsStartedPrivateWithItsPrefixesDeclared) {
    QTemporaryDir tmp;
    const QString list = tmp.filePath(QStringLiteral("recently-used.xbel"));
    ASSERT_TRUE(RecentlyUsed::Add(Use(QStringLiteral("/tmp/a.xv4"), QDateTime::currentDateTimeUtc()), list));
    // Checks the raw permission bits: only the owner may read and write a newly created list.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Read with namespaces, as GLib does: the prefixed names must resolve.
    QDomDocument doc;
    // Parsed with namespace processing this time, so finding application by its namespace URI
    // shows the prefix is declared in the new file.
    ASSERT_TRUE(doc.setContent(Read(list), true));
    const QDomNodeList apps =
        doc.elementsByTagNameNS(QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"),
                                QStringLiteral("application"));
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.at(0).toElement().attribute(QStringLiteral("name")), QStringLiteral("vellum4"));
}

TEST(RecentlyUsed, ListsItCannotReadAreLeftAsTheyAre) {
    QTemporaryDir tmp;
    const QString list = tmp.filePath(QStringLiteral("recently-used.xbel"));
    // kMaxListBytes spaces appended to an otherwise valid list push it past the limit, so its size
    // alone must make Add refuse it.
    const QByteArray huge = QByteArray(kGLibList).append(QByteArray(RecentlyUsed::kMaxListBytes, ' '));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not XML", "this is not a bookmark list"},
        {"another XML document", "<?xml version=\"1.0\"?><html><body/></html>"},
        {"cut short", QByteArray(kGLibList).left(600)},
        {"larger than a list is read", huge},
    };
    // The cases cover text that is not XML, XML of another kind, a list cut off after 600 bytes,
    // and one over the size limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(list, c.bytes);
        EXPECT_FALSE(
            RecentlyUsed::Add(Use(QStringLiteral("/tmp/a.xv4"), QDateTime::currentDateTimeUtc()), list));
        // Each refused list keeps exactly the bytes written, so Add does not rewrite a list it
        // could not read.
        EXPECT_EQ(Read(list), c.bytes);
    }
}

} // namespace
} // namespace vellum
