/*
 * Opens TfrmEnvironment on the fixture's frame and checks how it reads settings from the frame's
 * registry store and enables controls by the chosen radio buttons. On OK it writes the choices
 * back, adds a chosen folder to the recent-folder history and switches tool tips program-wide
 * through THintSwitch; on Cancel the store's file must stay byte-for-byte the same. Controls are
 * reached by object name through Find, and callbacks handed to the form answer the folder
 * question, clear the cache and propose a proxy. Messages the form shows are read from the
 * fixture's Shown list, and ParseProxyText is tested on its own at the end.
 */
#include "ui/shell/EnvironmentForm.h"

#include "../appframe/FrameFixture.h"
#include "appframe/HistoryManager.h"
#include "platform/RegistryStore.h"
#include "ui/widgets/HintSwitch.h"
#include "update/HTTPDownload.h"
#include "update/UpdaterInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace vellum::test {
namespace {

// What a test sets up before the dialog opens; unset values stay absent.
struct TSettings {
    // Each field maps to the key of the same name, except ShowHint, which is stored as
    // DefaultShowHint.
    std::optional<QString> CDPath;
    std::optional<bool> ShowHint;
    std::optional<int> Banding;
    std::optional<bool> CacheEnabl;
    std::optional<int> CacheLimit;
};

class EnvironmentFormTest : public FrameTest {
protected:
    void TearDown() override {
        // THintSwitch is process-wide, so hints are turned back on after every test; a test that
        // hid them would otherwise change the next one.
        THintSwitch::Apply(true);
        FrameTest::TearDown();
    }

    void Store(const TSettings& s) {
        // Only present values are written, so a test can leave a key absent and see the form's
        // default.
        if (s.CDPath) FFrame->WriteString(QStringLiteral("CDPath"), *s.CDPath);
        if (s.ShowHint) FFrame->WriteBool(QStringLiteral("DefaultShowHint"), *s.ShowHint);
        if (s.Banding) FFrame->WriteInteger(QStringLiteral("Banding"), *s.Banding);
        if (s.CacheEnabl) FFrame->WriteBool(QStringLiteral("CacheEnabl"), *s.CacheEnabl);
        if (s.CacheLimit) FFrame->WriteInteger(QStringLiteral("CacheLimit"), *s.CacheLimit);
    }
    // Returns nullopt when the key is absent, which is how the tests tell "not written" from a
    // written value.
    std::optional<int32_t> Integer(const QString& name) {
        return FFrame->Registry().ReadInteger(FFrame->RegistryKey(), name);
    }
    std::optional<QString> String(const QString& name) {
        return FFrame->Registry().ReadString(FFrame->RegistryKey(), name);
    }
    QByteArray StoreBytes() {
        // Reads the whole store file, or returns an empty array if it can't be opened. Comparing
        // two reads proves that nothing at all was written.
        QFile file(FFrame->Registry().FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList PathHistory() {
        // A separate THistoryManager on the same key reads back what the form saved.
        THistoryManager history;
        history.SetRegistryKey(QStringLiteral("$(CDPathHistory)"));
        return history.Load();
    }

    template <class T>
    static T* Find(QWidget& form, const char* name) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. A failure names the widget that was not found.
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Check(QWidget& form, const char* name) { Find<QRadioButton>(form, name)->setChecked(true); }
};

struct TShownCase {
    const char* Name;
    TSettings Settings;
    const char* PathChoice;
    QString PathText;
    const char* HintChoice;
    const char* BandingChoice;
    const char* CacheChoice;
    const char* SizeChoice;
    QString LimitText;
};

TEST_F(EnvironmentFormTest, OpensWithTheStoredSettings) {
    // Banding 0 shows fast, 1 normal and 2 fine, and an unknown value such as 7 falls back to
    // normal. A CacheLimit of 0 or none means unlimited with an empty box, while 20 shows limited
    // with "20". An empty or absent CDPath means automatic search.
    const TShownCase cases[] = {
        {"defaults",
         {},
         "rbAutoSearch",
         QString(),
         "rbShowHint",
         "rbBandingNormal",
         "rbCacheOn",
         "rbCacheUnlimited",
         QString()},
        {"everything set",
         {QStringLiteral("/media/cdrom"), false, 2, false, 500},
         "rbSpecifyPath",
         QStringLiteral("/media/cdrom"),
         "rbHideHint",
         "rbBandingFine",
         "rbCacheOff",
         "rbCacheLimited",
         QStringLiteral("500")},
        {"fast printing",
         {QString(), true, 0, true, 0},
         "rbAutoSearch",
         QString(),
         "rbShowHint",
         "rbBandingFast",
         "rbCacheOn",
         "rbCacheUnlimited",
         QString()},
        {"unknown print mode",
         {std::nullopt, std::nullopt, 7, std::nullopt, 20},
         "rbAutoSearch",
         QString(),
         "rbShowHint",
         "rbBandingNormal",
         "rbCacheOn",
         "rbCacheLimited",
         QStringLiteral("20")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The key is cleared before each case so values stored by the previous case do not carry
        // over.
        FFrame->Registry().DeleteKey(FFrame->RegistryKey());
        Store(c.Settings);
        TfrmEnvironment form(*FFrame);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("環境設定"));
        for (const char* name : {c.PathChoice, c.HintChoice, c.BandingChoice, c.CacheChoice, c.SizeChoice})
            EXPECT_TRUE(Find<QRadioButton>(form, name)->isChecked()) << name;
        EXPECT_EQ(Find<QLineEdit>(form, "edtCDPath")->text(), c.PathText);
        EXPECT_EQ(Find<QLineEdit>(form, "edtCacheLimit")->text(), c.LimitText);
        // The banding note has text whatever the banding choice.
        EXPECT_FALSE(Find<QLabel>(form, "lblBandingNote")->text().isEmpty());
    }
}

TEST_F(EnvironmentFormTest, HasTheThreePages) {
    TfrmEnvironment form(*FFrame);
    auto* tabs = Find<QTabWidget>(form, "pcEnvironment");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("環境設定"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("インターネット設定"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("キャッシュ設定"));
    EXPECT_TRUE(Find<QLabel>(form, "lblCacheAbout")
                    ->text()
                    .contains(QStringLiteral("次回から高速に表示する機能です。")));
}

TEST_F(EnvironmentFormTest, EnablesControlsByChoice) {
    // Stored as automatic search, normal banding, cache on and unlimited.
    Store({QString(), true, 1, true, 0});
    TfrmEnvironment form(*FFrame);
    auto* path = Find<QLineEdit>(form, "edtCDPath");
    auto* history = Find<QToolButton>(form, "btnPathHistory");
    auto* browse = Find<QPushButton>(form, "btnBrowsePath");
    auto* limit = Find<QLineEdit>(form, "edtCacheLimit");
    for (QWidget* w : std::initializer_list<QWidget*>{path, history, browse})
        EXPECT_FALSE(w->isEnabledTo(&form));
    // With automatic search the path row's parent is hidden and its controls disabled; choosing a
    // folder shows and enables them.
    EXPECT_TRUE(path->parentWidget()->isHidden());
    Check(form, "rbSpecifyPath");
    for (QWidget* w : std::initializer_list<QWidget*>{path, history, browse})
        EXPECT_TRUE(w->isEnabledTo(&form));
    EXPECT_FALSE(path->parentWidget()->isHidden());

    EXPECT_FALSE(limit->isEnabledTo(&form));
    Check(form, "rbCacheLimited");
    EXPECT_TRUE(limit->isEnabledTo(&form));
    // Cache off disables the limit box and both size choices. Turning the cache back on re-enables
    // the box, because rbCacheLimited is still checked.
    Check(form, "rbCacheOff");
    EXPECT_FALSE(limit->isEnabledTo(&form));
    EXPECT_FALSE(Find<QRadioButton>(form, "rbCacheUnlimited")->isEnabledTo(&form));
    EXPECT_FALSE(Find<QRadioButton>(form, "rbCacheLimited")->isEnabledTo(&form));
    Check(form, "rbCacheOn");
    EXPECT_TRUE(limit->isEnabledTo(&form));

    auto* note = Find<QLabel>(form, "lblBandingNote");
    const QString normal = note->text();
    // The note's text follows the banding choice.
    Check(form, "rbBandingFine");
    EXPECT_NE(note->text(), normal);
}

TEST_F(EnvironmentFormTest, CancelWritesNothing) {
    // Values are stored first so the file exists and is not empty; an empty-to-empty comparison
    // would prove nothing.
    Store({QStringLiteral("/media/cdrom"), true, 1, true, 0});
    const QByteArray before = StoreBytes();
    ASSERT_FALSE(before.isEmpty());
    {
        TfrmEnvironment form(*FFrame);
        Find<QLineEdit>(form, "edtCDPath")->setText(QStringLiteral("/srv/other"));
        Check(form, "rbHideHint");
        Check(form, "rbBandingFast");
        Check(form, "rbCacheOff");
        Check(form, "rbCacheLimited");
        Find<QLineEdit>(form, "edtCacheLimit")->setText(QStringLiteral("100"));
        // Every page has been edited before Cancel is clicked.
        Find<QPushButton>(form, "btnCancel")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(StoreBytes(), before);
    // No folder enters the history, and hints stay on although rbHideHint was checked.
    EXPECT_TRUE(PathHistory().isEmpty());
    EXPECT_TRUE(THintSwitch::ShowHints());
}

struct TWriteCase {
    const char* Name;
    TSettings Before;
    std::function<void(QWidget&)> Edit;
    TSettings After;      // nullopt: the value was not written
    bool Refused = false; // OK says why and keeps the dialog open; nothing is written
};

TEST_F(EnvironmentFormTest, OkWritesTheChosenValues) {
    // Each builder returns an edit step for the case table. It captures a pointer to a string
    // literal, which lives for the whole run.
    auto limit = [](const char* text) {
        return [text](QWidget& form) {
            Check(form, "rbCacheLimited");
            Find<QLineEdit>(form, "edtCacheLimit")->setText(QString::fromUtf8(text));
        };
    };
    auto specify = [](const char* text) {
        return [text](QWidget& form) {
            Check(form, "rbSpecifyPath");
            Find<QLineEdit>(form, "edtCDPath")->setText(QString::fromUtf8(text));
        };
    };
    // An accepted OK writes all five values, so untouched defaults give CDPath empty, hints 1,
    // banding 1, cache on and limit 0. The limit must lie within 10 to 9999, both ends allowed.
    // Blanks around the folder are trimmed, and a chosen folder with an empty box is stored as
    // empty, the same as automatic search.
    const TWriteCase cases[] = {
        {"untouched defaults", {}, [](QWidget&) {}, {QString(), true, 1, true, 0}},
        {"folder given", {}, specify("/media/cdrom"), {QStringLiteral("/media/cdrom"), true, 1, true, 0}},
        {"folder with blanks around",
         {},
         specify("  /media/cd  "),
         {QStringLiteral("/media/cd"), true, 1, true, 0}},
        {"folder chosen but box empty", {}, specify(""), {QString(), true, 1, true, 0}},
        {"back to automatic search",
         {QStringLiteral("/media/cdrom"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         [](QWidget& form) { Check(form, "rbAutoSearch"); },
         {QString(), true, 1, true, 0}},
        {"hints off", {}, [](QWidget& form) { Check(form, "rbHideHint"); }, {QString(), false, 1, true, 0}},
        {"fast printing",
         {},
         [](QWidget& form) { Check(form, "rbBandingFast"); },
         {QString(), true, 0, true, 0}},
        {"fine printing",
         {std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt},
         [](QWidget& form) { Check(form, "rbBandingFine"); },
         {QString(), true, 2, true, 0}},
        {"cache off", {}, [](QWidget& form) { Check(form, "rbCacheOff"); }, {QString(), true, 1, false, 0}},
        {"limit 500", {}, limit("500"), {QString(), true, 1, true, 500}},
        {"lowest limit", {}, limit("10"), {QString(), true, 1, true, 10}},
        {"highest limit", {}, limit("9999"), {QString(), true, 1, true, 9999}},
        {"limit below the range", {}, limit("5"), {}, true},
        {"limit above the range", {}, limit("10000"), {}, true},
        {"limit empty", {}, limit(""), {}, true},
        {"limit not a number", {}, limit("abc"), {}, true},
        {"invalid limit keeps the old one",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300},
         limit("9"),
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300},
         true},
        {"unlimited again",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300},
         [](QWidget& form) { Check(form, "rbCacheUnlimited"); },
         {QString(), true, 1, true, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FFrame->Registry().DeleteKey(FFrame->RegistryKey());
        Store(c.Before);
        TfrmEnvironment form(*FFrame);
        c.Edit(form);
        // Shown is cleared just before OK so that only OK's own messages are counted.
        Shown.clear();
        Find<QPushButton>(form, "btnOK")->click();
        if (c.Refused) {
            // A refused OK shows one message naming the 10 to 9999 range and leaves the dialog
            // unaccepted. CacheLimit keeps its Before value, and CacheEnabl, which an accepted OK
            // would write, stays absent.
            EXPECT_NE(form.result(), QDialog::Accepted);
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("10～9999 MB の範囲")))
                << Shown[0].Text.toStdString();
            EXPECT_EQ(Integer(QStringLiteral("CacheLimit")), c.After.CacheLimit);
            EXPECT_FALSE(Integer(QStringLiteral("CacheEnabl")).has_value());
            continue;
        }
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(String(QStringLiteral("CDPath")), c.After.CDPath);
        // Booleans are read back as the integers 0 and 1.
        EXPECT_EQ(Integer(QStringLiteral("DefaultShowHint")),
                  c.After.ShowHint ? std::optional<int>(*c.After.ShowHint) : std::nullopt);
        EXPECT_EQ(Integer(QStringLiteral("Banding")), c.After.Banding);
        EXPECT_EQ(Integer(QStringLiteral("CacheEnabl")),
                  c.After.CacheEnabl ? std::optional<int>(*c.After.CacheEnabl) : std::nullopt);
        EXPECT_EQ(Integer(QStringLiteral("CacheLimit")), c.After.CacheLimit);
        // An accepted OK applies the hint choice program-wide at once. It is reset so the next
        // case starts with hints shown.
        EXPECT_EQ(THintSwitch::ShowHints(), c.After.ShowHint.value_or(true));
        THintSwitch::Apply(true);
    }
}

TEST_F(EnvironmentFormTest, OkAddsTheFolderToTheRecentFolders) {
    {
        // The first OK adds /media/a to the history.
        TfrmEnvironment form(*FFrame);
        Check(form, "rbSpecifyPath");
        Find<QLineEdit>(form, "edtCDPath")->setText(QStringLiteral("/media/a"));
        form.accept();
    }
    {
        // The stored folder makes this form open on rbSpecifyPath, so only the text changes.
        TfrmEnvironment form(*FFrame);
        Find<QLineEdit>(form, "edtCDPath")->setText(QStringLiteral("/media/b"));
        form.accept();
    }
    {
        // Automatic search adds nothing, so the history holds two entries, newest first.
        TfrmEnvironment form(*FFrame);
        Check(form, "rbAutoSearch");
        form.accept();
    }
    EXPECT_EQ(PathHistory(), (QStringList{QStringLiteral("/media/b"), QStringLiteral("/media/a")}));
}

TEST_F(EnvironmentFormTest, RecentFolderButtonFillsTheBox) {
    // /media/b is added last, so it comes first in the menu.
    THistoryManager history;
    history.SetRegistryKey(QStringLiteral("$(CDPathHistory)"));
    history.Add(QStringLiteral("/media/a"));
    history.Add(QStringLiteral("/media/b"));
    TfrmEnvironment form(*FFrame);
    Check(form, "rbSpecifyPath");
    Find<QToolButton>(form, "btnPathHistory")->click();
    auto* menu = Find<QMenu>(form, "pmPathHistory");
    QStringList captions;
    QAction* older = nullptr;
    // The menu can hold hidden items and separators, so only visible entries are compared. Folders
    // carry &0, &1 accelerators newest first, followed by the clearing item.
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        captions << a->text();
        if (a->text().endsWith(QStringLiteral("/media/a"))) older = a;
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&0 /media/b"), QStringLiteral("&1 /media/a"),
                                     QStringLiteral("履歴の消去")}));
    ASSERT_NE(older, nullptr);
    older->trigger();
    // The menu opened by the button click is closed before the box is read.
    menu->close();
    EXPECT_EQ(Find<QLineEdit>(form, "edtCDPath")->text(), QStringLiteral("/media/a"));
}

TEST_F(EnvironmentFormTest, BrowseAsksForAFolder) {
    QString title, start;
    QString answer = QStringLiteral("/srv/data");
    TfrmEnvironment form(*FFrame);
    // The callback records the title and the start folder it was given, and answers with answer;
    // an empty answer means the choice was cancelled.
    form.SetOnChooseFolder([&](const QString& t, const QString& s) {
        title = t;
        start = s;
        return answer;
    });
    Check(form, "rbSpecifyPath");
    auto* path = Find<QLineEdit>(form, "edtCDPath");
    // FHome exists, so its path becomes the start folder.
    path->setText(FHome.path());
    Find<QPushButton>(form, "btnBrowsePath")->click();
    EXPECT_EQ(title, QStringLiteral("パスの選択"));
    EXPECT_EQ(start, FHome.path());
    EXPECT_EQ(path->text(), QStringLiteral("/srv/data"));

    // With a folder that doesn't exist, the start folder passed on is empty, and the empty answer
    // leaves the box as typed.
    answer.clear(); // cancelled
    path->setText(QStringLiteral("/no/such/folder"));
    Find<QPushButton>(form, "btnBrowsePath")->click();
    EXPECT_TRUE(start.isEmpty());
    EXPECT_EQ(path->text(), QStringLiteral("/no/such/folder"));
}

TEST_F(EnvironmentFormTest, ClearEmptiesTheCacheAndSaysSo) {
    TfrmEnvironment form(*FFrame);
    auto* clear = Find<QPushButton>(form, "btnClearCache");
    // With no clearing callback set, the button stays disabled.
    EXPECT_FALSE(clear->isEnabled()); // nothing to clear through

    int cleared = 0;
    form.SetOnClearCache([&] { ++cleared; });
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_EQ(cleared, 1);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("キャッシュの内容をクリアしました"));
    EXPECT_EQ(Shown[0].Buttons, TMsgDlgButtons(mbOK));

    Shown.clear();
    // The thrown exception is caught and its message is shown in place of the success message.
    form.SetOnClearCache([] { throw std::runtime_error("disk full"); });
    clear->click();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_FALSE(Shown[0].Text.contains(QStringLiteral("クリアしました")));
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("disk full")));
}

class TToolTipCounter : public QWidget {
public:
    // Counts only ToolTip events that reach event(), so a blocked event leaves the count at zero.
    int ToolTips = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) ++ToolTips;
        return QWidget::event(e);
    }
};

TEST_F(EnvironmentFormTest, HintSwitchStopsToolTipsOfTheProgram) {
    TToolTipCounter widget;
    auto ask = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &help);
    };
    // Apply(false) keeps tool tip events from reaching the widget; Apply(true) lets them through
    // again.
    THintSwitch::Apply(false);
    ask();
    EXPECT_EQ(widget.ToolTips, 0);
    THintSwitch::Apply(true);
    ask();
    EXPECT_EQ(widget.ToolTips, 1);
}

TEST_F(EnvironmentFormTest, TheProxyPageProposesTheDesktopsProxyAndScramblesThePassword) {
    // The desktop proposal used when no proxy is stored.
    const auto proposal = [] {
        return std::optional<TProxyAddress>(TProxyAddress{QStringLiteral("proxy.lan"), 3128});
    };
    {
        // Nothing stored: the proposal is shown, and not stored while unused and untouched.
        TfrmEnvironment form(*FFrame, nullptr, proposal);
        // With nothing stored, no proxy is chosen and the proposal fills the disabled fields.
        // Accepting without using the proposal stores no address.
        EXPECT_TRUE(Find<QRadioButton>(form, "rbNoProxy")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(form, "edtProxyAddress")->text(), QStringLiteral("proxy.lan"));
        EXPECT_EQ(Find<QLineEdit>(form, "edtProxyPort")->text(), QStringLiteral("3128"));
        EXPECT_FALSE(Find<QLineEdit>(form, "edtProxyAddress")->isEnabled());
        form.accept();
        EXPECT_FALSE(String(QStringLiteral("ProxyAddress")).has_value());
        EXPECT_TRUE(FFrame->ReadBool(QStringLiteral("ProxyUse"), false));
    }
    {
        TfrmEnvironment form(*FFrame, nullptr, proposal);
        Check(form, "rbUseProxy");
        // Ticking the account box enables the password field.
        Find<QCheckBox>(form, "cbProxyUseAccount")->setChecked(true);
        EXPECT_TRUE(Find<QLineEdit>(form, "edtProxyPassword")->isEnabled());
        Find<QLineEdit>(form, "edtProxyAccount")->setText(QStringLiteral("kato"));
        Find<QLineEdit>(form, "edtProxyPassword")->setText(QStringLiteral("Hrk sécret"));
        form.accept();
    }
    EXPECT_FALSE(FFrame->ReadBool(QStringLiteral("ProxyUse"), true));
    // Address and port are stored as strings, and the password is stored through ScrambleText
    // rather than as typed.
    EXPECT_EQ(String(QStringLiteral("ProxyAddress")), QStringLiteral("proxy.lan"));
    EXPECT_EQ(String(QStringLiteral("ProxyPort")), QStringLiteral("3128"));
    EXPECT_EQ(String(QStringLiteral("ProxyPassword")), ScrambleText(QStringLiteral("Hrk sécret")));
    // An empty proposal makes the reopened form's fields come from the store; the password comes
    // back readable, in a box that echoes it as a password.
    TfrmEnvironment reopened(*FFrame, nullptr, [] { return std::optional<TProxyAddress>(); });
    EXPECT_EQ(Find<QLineEdit>(reopened, "edtProxyPassword")->text(), QStringLiteral("Hrk sécret"));
    EXPECT_EQ(Find<QLineEdit>(reopened, "edtProxyPassword")->echoMode(), QLineEdit::Password);
}

TEST(ProxyText, HostAndPort) {
    const struct {
        const char* text;
        const char* host;
        int port;
    } cases[] = {{"http=proxy.lan:8080 https=x:1", "proxy.lan", 8080},
                 {"proxy.lan", "proxy.lan", 80},
                 {"proxy.lan:abc", "proxy.lan", 80},
                 {"http://proxy.lan:3128/", "proxy.lan", 3128}};
    for (const auto& c : cases) {
        const auto address = ParseProxyText(QString::fromLatin1(c.text));
        ASSERT_TRUE(address.has_value()) << c.text;
        EXPECT_EQ(address->Host, QString::fromLatin1(c.host));
        EXPECT_EQ(address->Port, c.port);
    }
    EXPECT_FALSE(ParseProxyText(QString()).has_value());
}

} // namespace
} // namespace vellum::test
