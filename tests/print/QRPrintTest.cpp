// QR codes printed to PDF, rasterised as a printer would print them and read
// back by an independent decoder (zbarimg of zbar-tools): contacts of
// profiles with Japanese names and web addresses, merged one profile a card.
#include "../support/TestCatalogue.h"
#include "core/DOList.h"
#include "document/DocumentClasses.h"
#include "document/LabelData.h"
#include "objects/ApplyProfile.h"
#include "objects/LOQRCode.h"
#include "objects/ObjectClasses.h"
#include "paper/PaperClasses.h"
#include "print/PrintPlan.h"
#include "print/PrintSite.h"
#include "print/PrintTarget.h"
#include "profile/ProfileInfo2.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// Profiles with Japanese names, companies, addresses and a web address each.
std::vector<std::unique_ptr<TProfileInfo2>> Profiles(int count) {
    // Names cycle by ten. Profile i takes family i % 10 and given (i / 10 + i) % 10, so profiles 0
    // and 10 share a family name but not a given name, and all of the first hundred names differ.
    const QStringList family{"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤"};
    const QStringList given{"太郎", "花子", "一郎", "美咲", "健太", "さくら", "翔", "陽菜", "大輔", "結衣"};
    const QStringList reading{"やまだ", "さとう",   "すずき",   "たかはし", "たなか",
                              "いとう", "わたなべ", "なかむら", "こばやし", "かとう"};
    std::vector<std::unique_ptr<TProfileInfo2>> out;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<TProfileInfo2>();
        p->Clear();
        p->SetValue(1, family[i % 10] + QStringLiteral("　") + given[(i / 10 + i) % 10]);
        p->SetValue(2, reading[i % 10] + QStringLiteral(" たろう"));
        p->SetValue(23, QStringLiteral("株式会社ベラム第%1営業所").arg(i + 1));
        // Odd profiles get one title and even ones a title with a semicolon, which the vCard
        // content escapes, as the first test checks.
        p->SetValue(26, i % 2 ? QStringLiteral("営業部長") : QStringLiteral("主任; 技術担当"));
        p->SetValue(27, QStringLiteral("100-%1").arg(1000 + i));
        p->SetValue(28, QStringLiteral("東京都千代田区丸の内%1-2-3").arg(i % 9 + 1));
        p->SetValue(30, QStringLiteral("03-1234-%1").arg(5000 + i));
        p->SetValue(33, QStringLiteral("090-0000-%1").arg(1000 + i));
        p->SetValue(35, QStringLiteral("user%1@example.co.jp").arg(i));
        p->SetValue(36, QStringLiteral("https://example.co.jp/staff/%1?lang=ja").arg(i));
        out.push_back(std::move(p));
    }
    return out;
}

// SetUp skips the test when zbarimg is missing, registers the classes needed to build and print a
// document, and makes a 2 x 5 card sheet the paper of one shared design.
class QRPrint : public ::testing::Test {
protected:
    void SetUp() override {
        Zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (Zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is missing";
        RegisterPaperClasses();
        RegisterDocumentClasses();
        RegisterObjectClasses();
        // The output stays on disk when VELLUM_KEEP_OUTPUT is set, so the pages can be inspected.
        Dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELLUM_KEEP_OUTPUT"));
        Paper = CardSheet(QStringLiteral("A4 10面"), 2, 5);
        Doc.SetPaper(Paper.get());
        // One design is shared by every card, so cards differ only by the merged profile.
        Doc.SetSeparatelyDesign(false);
    }

    // One design: a contact code and, when asked, a web-address code, merged one profile a card.
    QString Print(const std::vector<std::unique_ptr<TProfileInfo2>>& profiles, bool url, int dpi) {
        TOwnedDOList objects;
        // The object list owns the codes; Give returns the stored object, which is cast back so it
        // can be set up.
        auto& card = static_cast<TLOQRCode&>(objects.Give(std::make_unique<TLOQRCode>()));
        // Rects are in 0.1 mm, the same as kContact and kWeb below, which Symbols uses to cut the
        // codes out again.
        card.SetRect({30, 30, 430, 430});
        card.SetSource(TQRSource::qsVCard);
        card.SetLevel(TQRLevel::L);
        if (url) {
            auto& web = static_cast<TLOQRCode&>(objects.Give(std::make_unique<TLOQRCode>()));
            web.SetRect({600, 30, 880, 310});
            web.SetSource(TQRSource::qsURLField);
        }
        Doc.SaveCard(0, objects);
        TPrintSpec job;
        job.AllFaces = true;
        job.SheetsPerProfile = 1;
        job.LabelsPerProfile = 1;
        job.FirstProfile = 1;
        job.LastProfile = int32_t(profiles.size());
        // Ten cards a sheet and one profile a card: 10 profiles fill 1 page, and 100 fill 10.
        job.PageCount = RequiredSheets(job, 10, 0);
        TPrintProfiles merge;
        merge.SelectedCount = [] { return 0; };
        // Merge index i picks profiles[i]; an index out of range leaves the card as designed.
        merge.Apply = [&profiles](const TDOList& list, int i) {
            if (i >= 0 && size_t(i) < profiles.size()) ApplyProfile(list, *profiles[size_t(i)]);
        };
        const QString pdf = Dir.filePath(QStringLiteral("codes.pdf"));
        {
            TPrintSite site(Doc, nullptr, job, merge);
            TPdfPrintTarget target(pdf, dpi);
            site.Execute(target);
        }
        QProcess raster;
        // Rasterises every page to grey PGM files, prefixed 'page', at the same dpi.
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), pdf,
                      Dir.filePath(QStringLiteral("page"))});
        EXPECT_TRUE(raster.waitForFinished(120000));
        EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
        // The limit is in megabytes; raising it lets large page images load.
        QImageReader::setAllocationLimit(1024);
        return pdf;
    }

    // What zbarimg reads from each image, one symbol an image, in the order given.
    QString Decode(const QStringList& files) {
        QProcess decoder;
        // -Sdisable turns every symbology off and -Sqrcode.enable turns QR back on; --raw prints
        // only the data, one line per symbol.
        decoder.start(Zbarimg, QStringList{QStringLiteral("-q"), QStringLiteral("--raw"),
                                           QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable")}
                                   << files);
        EXPECT_TRUE(decoder.waitForFinished(120000));
        return QString::fromUtf8(decoder.readAllStandardOutput());
    }

    // Each code of every card cut out of the pages on its own.
    QStringList Symbols(int dpi, const std::vector<TRect>& frames) {
        QStringList files;
        // Converts 0.1 mm units to pixels: at 600 dpi, 254 units (25.4 mm) are 600 pixels.
        const auto px = [dpi](int32_t units) { return MulDiv(units, dpi, 254); };
        for (const QString& file : Pages()) {
            const QImage page(file);
            EXPECT_FALSE(page.isNull()) << file.toStdString();
            // The cut-outs go page by page, then card by card, then frame by frame, matching the
            // expected text built profile by profile.
            for (int card = 0; card < 10; ++card) {
                const TRect face = Paper->FacePlacedRect(card);
                for (const TRect& frame : frames) {
                    files << Dir.filePath(QStringLiteral("symbol%1.pgm").arg(files.size()));
                    EXPECT_TRUE(
                        page.copy(QRect(px(face.Left + frame.Left - 10), px(face.Top + frame.Top - 10),
                                        px(frame.Width() + 20), px(frame.Height() + 20)))
                            .save(files.back()));
                }
            }
        }
        return files;
    }

    QStringList Pages() const {
        QStringList files;
        for (const QString& f :
             QDir(Dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name))
            files << Dir.filePath(f);
        return files;
    }

    QString Zbarimg;
    QTemporaryDir Dir;
    std::unique_ptr<TMatrixPaperInfo> Paper;
    TLabelData Doc;
};

const TRect kContact{30, 30, 430, 430};
const TRect kWeb{600, 30, 880, 310};

TEST_F(QRPrint, TwentyContactAndWebCodesDecodeToExactlyTheirContent) {
    const auto profiles = Profiles(10);
    Print(profiles, true, 600);
    ASSERT_EQ(Pages().size(), 1);
    const QStringList files = Symbols(600, {kContact, kWeb});
    // One page of 10 cards, with two codes each.
    ASSERT_EQ(files.size(), 20);
    QString expected;
    TLOQRCode contact, web;
    contact.SetSource(TQRSource::qsVCard);
    web.SetSource(TQRSource::qsURLField);
    // For each profile, its contact content and then its web content, each ended by the newline
    // zbarimg prints.
    for (const auto& p : profiles) expected += contact.ContentFor(*p) + u'\n' + web.ContentFor(*p) + u'\n';
    EXPECT_TRUE(expected.startsWith(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\n")));
    EXPECT_TRUE(expected.contains(QStringLiteral("TITLE:主任\\; 技術担当\r\n")));
    EXPECT_TRUE(expected.contains(QStringLiteral("\nhttps://example.co.jp/staff/9?lang=ja\n")));
    // Every code read, each exactly its content, in card order.
    EXPECT_EQ(Decode(files).toStdString(), expected.toStdString());
}

TEST_F(QRPrint, AMergeOfAHundredProfilesGivesAHundredDistinctCodes) {
    const auto profiles = Profiles(100);
    Print(profiles, false, 300);
    // 100 profiles at one a card and ten a sheet need 10 pages.
    ASSERT_EQ(Pages().size(), 10);
    const QStringList files = Symbols(300, {kContact});
    ASSERT_EQ(files.size(), 100);
    QString expected;
    QSet<QString> distinct;
    TLOQRCode contact;
    contact.SetSource(TQRSource::qsVCard);
    for (const auto& p : profiles) {
        expected += contact.ContentFor(*p) + u'\n';
        distinct.insert(contact.ContentFor(*p));
    }
    // All hundred contents differ, so a matching decode shows each card got its own profile.
    EXPECT_EQ(distinct.size(), 100);
    EXPECT_EQ(Decode(files).toStdString(), expected.toStdString());
}

} // namespace
} // namespace vellum::test
