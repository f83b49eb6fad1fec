/*
 * Runs TfrmUpdatePaper against a local TTestServer and a test catalogue. SetUp builds an update
 * catalogue with one read-only paper, MT-1, and pattern number 9, compresses it and keeps the
 * bytes in Packed. ServeInfo serves an info file naming a version and cat0009.ppz, serves Packed
 * under that name, and points the frame's PPRUpdaterURL at the info file. Each Connect advances
 * the internet page: the first reads the info, the second downloads and merges. A manual path
 * takes the file from a scripted file dialog, and the last test checks the address window.
 */
#include "ui/paper/UpdatePaperForm.h"

#include "../appframe/FrameFixture.h"
#include "../support/CardClasses.h"
#include "../support/ScriptedDialogs.h"
#include "../support/TestCatalogue.h"
#include "../update/TestServer.h"
#include "base/Stream.h"
#include "commands/CatalogueUpdate.h"
#include "core/CompressedStream.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"
#include "ui/paper/URLEditForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vellum::test {
namespace {

class UpdatePaperFormTest : public FrameTest {
protected:
    void SetUp() override {
        RegisterCardClassesOnce();
        FrameTest::SetUp();
        OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
        FFrame->WriteInteger(QStringLiteral("UpdateTimeout"), 1);
        // A compressed update with one fixed paper and pattern number 9.
        const QString file = Path(QStringLiteral("source.ppr"));
        TPapersV2 update;
        update.Open(file, false);
        auto paper = CardSheet(QStringLiteral("MT-1"), 1, 1);
        paper->SetReadOnly(true);
        update.Store(*paper);
        TPaperUpdate stamp;
        stamp.SetPPRNo(9);
        update.WriteUpdateInfo(stamp);
        update.Close();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The whole written file is read back and compressed, so Packed is exactly what the server
        // hands out and what the byte counter must show at the end.
        TMemoryStream plain(f.readAll()), packed;
        CompressTo(plain, packed);
        Packed = packed.Data();
    }
    void TearDown() override {
        Catalogue.Close();
        FrameTest::TearDown();
    }
    void ServeInfo(int version) {
        // CRLF lines: a header line, the version number with a quoted stamp, then the update file
        // name; the version is compared against the catalogue's pattern number, which starts at
        // 0000.
        Server.Serve(QStringLiteral("/ppr/vellum4.vup"),
                     {200, "QUILLWORK VERSION UP FILE\r\n" + QByteArray::number(version) +
                               ",\"2026/12/01 09:00\"\r\ncat0009.ppz\r\n"});
        Server.Serve(QStringLiteral("/ppr/cat0009.ppz"), {200, Packed});
        FFrame->WriteString(QStringLiteral("PPRUpdaterURL"), Server.Url(QStringLiteral("/ppr/vellum4.vup")));
    }
    // Throws instead of returning null, so a missing widget fails the test with its name rather
    // than crashing on dereference.
    template <class T>
    static T* Find(QWidget& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        if (!w) throw std::runtime_error(name);
        return w;
    }

    TTestServer Server;
    TPapersV2 Catalogue;
    QByteArray Packed;
};

// The first Connect moves from QueryConnect to QueryUpdate and relabels the button. The second
// downloads cat0009.ppz, merges MT-1 and accepts the dialog, leaving the byte counter at the
// packed size over itself.
TEST_F(UpdatePaperFormTest, FetchesShowsAndMergesTheUpdate) {
    ServeInfo(9);
    TfrmUpdatePaper form(Catalogue, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("用紙情報のアップデート"));
    EXPECT_EQ(form.InternetPage(), QStringLiteral("QueryConnect"));
    auto* connect = Find<QPushButton>(form, "btnConnect");
    EXPECT_EQ(connect->text(), QStringLiteral("接続"));
    EXPECT_EQ(Find<QLabel>(form, "lblCurrentNo")->text(), QStringLiteral("現在のパターン番号：0000"));
    EXPECT_EQ(Find<QLabel>(form, "lblCurrentDate")->text(), QStringLiteral("最終更新日：未更新"));

    form.Connect();
    EXPECT_EQ(form.InternetPage(), QStringLiteral("QueryUpdate"));
    EXPECT_EQ(connect->text(), QStringLiteral("更新"));
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_EQ(Find<QLabel>(form, "lblLatestNo")->text(), QStringLiteral("最新のパターン番号：0009"));
    EXPECT_EQ(Find<QLabel>(form, "lblLatestDate")->text(),
              QStringLiteral("最新のファイル日付：2026年12月1日"));

    form.Connect();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("用紙情報のアップデートが正常に終了しました。"));
    EXPECT_GE(Catalogue.IndexOfName(QStringLiteral("MT-1")), 0);
    EXPECT_EQ(Find<QLabel>(form, "lblStatus")->text(), QStringLiteral("受信終了"));
    EXPECT_EQ(Find<QLabel>(form, "lblBytes")->text(), QStringLiteral("%1/%1").arg(Packed.size()));
}

// Version 0 is not newer than 0000, so the form stays on QueryUpdate with the button disabled and
// shows no message.
TEST_F(UpdatePaperFormTest, NoUpdateOrAFailureKeepsTheDialogOpen) {
    ServeInfo(0);
    TfrmUpdatePaper form(Catalogue, nullptr);
    auto* connect = Find<QPushButton>(form, "btnConnect");
    form.Connect();
    EXPECT_EQ(form.InternetPage(), QStringLiteral("QueryUpdate"));
    EXPECT_EQ(Find<QLabel>(form, "lblQueryUpdate")->text(), QStringLiteral("新しい更新情報はありません"));
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(Shown.empty());

    ServeInfo(9);
    // The info still offers version 9, but the file path now answers 404. The second Connect lands
    // on ConnectionFailure with a reconnect button and one message naming the file, and MT-1 is
    // not merged.
    Server.Serve(QStringLiteral("/ppr/cat0009.ppz"), {404, "gone"});
    TfrmUpdatePaper again(Catalogue, nullptr);
    again.Connect();
    auto* retry = Find<QPushButton>(again, "btnConnect");
    again.Connect();
    EXPECT_EQ(again.InternetPage(), QStringLiteral("ConnectionFailure"));
    EXPECT_EQ(retry->text(), QStringLiteral("再接続"));
    EXPECT_TRUE(retry->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(again, "btnCancel")->isVisibleTo(&again));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("cat0009.ppz")));
    EXPECT_LT(Catalogue.IndexOfName(QStringLiteral("MT-1")), 0);
}

// The scripted dialogs give one accepted answer naming the packed file. Browsing reads the file's
// pattern number before anything is merged, which enables the update button. UpdateFromFile then
// asks for confirmation, reports success and stores pattern number 9 in the catalogue.
TEST_F(UpdatePaperFormTest, UpdatesFromAPickedFile) {
    const QString file = Path(QStringLiteral("cat0009.ppz"));
    WriteFile(file, Packed);
    TScriptedDialogs dialogs;
    dialogs.Answers.push_back({true, file, 1, 0});
    TfrmUpdatePaper form(Catalogue, &dialogs);
    Find<QRadioButton>(form, "rbManualUpdate")->click();
    auto* update = Find<QPushButton>(form, "btnManualUpdate");
    // Manual mode is on but no file is chosen yet, so the update button stays disabled.
    EXPECT_FALSE(update->isEnabled());
    form.Browse();
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_EQ(dialogs.Asked[0].Filter,
              QStringLiteral("用紙情報更新ファイル(*.ppz)|*.ppz|すべてのファイル(*.*)|*.*"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtUpdateFile")->text(), file);
    EXPECT_EQ(Find<QLabel>(form, "lblFileNo")->text(), QStringLiteral("更新ファイルのパターン番号：0009"));
    EXPECT_TRUE(update->isEnabled());
    form.UpdateFromFile();
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("用紙情報を更新します。よろしいですか？"));
    EXPECT_EQ(Shown[1].Text, QStringLiteral("用紙情報のアップデートが正常に終了しました。"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Catalogue.UpdateInfo().PPRNo(), 9);
}

// The address window starts from BuiltInUpdaterUrl, and accepting it writes the edited address to
// the frame's PPRUpdaterURL setting.
TEST_F(UpdatePaperFormTest, TheAddressWindowStartsFromTheBuiltInAddress) {
    TfrmURLEdit form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("用紙情報アップデートファイルのURLの変更"));
    EXPECT_EQ(form.UrlEdit()->text(), BuiltInUpdaterUrl());
    EXPECT_TRUE(BuiltInUpdaterUrl().endsWith(QStringLiteral("/updater/vellumb4/ppr/vellum4.vup")));
    form.UrlEdit()->setText(QStringLiteral("http://example.jp/u/v.vup"));
    form.accept();
    EXPECT_EQ(FFrame->ReadString(QStringLiteral("PPRUpdaterURL"), {}),
              QStringLiteral("http://example.jp/u/v.vup"));
}

} // namespace
} // namespace vellum::test
