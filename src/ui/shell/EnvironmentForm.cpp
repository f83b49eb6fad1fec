/*
 * Builds the environment dialog as three tabs: program path, hint display and print mode; the
 * proxy page; and the cache settings. All of them are bound to settings stored through the app
 * frame. The constructor builds the pages, then ReadSettings loads every control, and
 * UpdateControls and UpdateBandingNote bring enabled states and the print-mode note into line.
 * Nothing is written until accept: it checks the cache size, then WriteSettings stores all values
 * inside one registry update and applies the hint switch. A path history manager feeds the
 * drop-down menu next to the path and records the path when it is saved.
 */
#include "ui/shell/EnvironmentForm.h"

#include "appframe/AppFrame.h"
#include "appframe/HistoryManager.h"
#include "appframe/Inform.h"
#include "appgui/HistoryMenu.h"
#include "appgui/MessageForm.h"
#include "base/Exceptions.h"
#include "platform/RegistryStore.h"
#include "ui/shell/ProxySettingsPage.h"
#include "ui/widgets/HintSwitch.h"
#include "ui/widgets/QtFileDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellum {
namespace {

// Setting names used for both reading and writing. A renamed key would no longer find the values
// already stored under the old name.
const QString kCDPath = QStringLiteral("CDPath");
const QString kDefaultShowHint = QStringLiteral("DefaultShowHint");
const QString kBanding = QStringLiteral("Banding");
const QString kCacheEnabl = QStringLiteral("CacheEnabl");
const QString kCacheLimit = QStringLiteral("CacheLimit");

// Bounds in MB, shared by the validator, the placeholder, accept's check and WriteSettings. A
// stored limit of 0 means unlimited instead.
constexpr int kMinCacheLimit = 10;
constexpr int kMaxCacheLimit = 9999;

// Caption and explanatory note for one print mode. The position in kBandingModes is both the
// button id and the stored Banding value.
struct TBandingMode {
    const char16_t* Caption;
    const char16_t* Note;
};

// Index = the "Banding" value.
constexpr TBandingMode kBandingModes[] = {
    {u"高速印刷(&F)",
     u"プリンタに直接描画します。印刷は速くなりますが、プリンタによっては正しく印刷されないことがあります。"},
    {u"標準印刷(&N)", u"0.1mm単位のイメージを作成してから印刷します。通常はこの印刷方式をお使いください。"},
    {u"高精細印刷(&Q)",
     u"プリンタの解像度でイメージを作成してから印刷します。きれいに印刷できますが、時間がかかります。"},
};

// Gives each radio button an object name so it can be found by name. The name goes through
// Latin-1, so only ASCII names belong here.
QRadioButton* MakeRadio(const QString& caption, const char* name, QWidget* parent) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

} // namespace

TfrmEnvironment::TfrmEnvironment(TAppFrame& frame, QWidget* parent, TDetectProxy detectProxy)
    : QDialog(parent), FFrame(frame), FPathHistory(std::make_unique<THistoryManager>()) {
    setObjectName(QStringLiteral("frmEnvironment"));
    setWindowTitle(QStringLiteral("環境設定"));
    FPathHistory->SetRegistryKey(QStringLiteral("$(CDPathHistory)"));
    FPathHistory->SetUseAccelerator(true);
    FPathHistory->SetClearHistoryCaption(QStringLiteral("履歴の消去"));
    // The history menu opens only from the path row, which is visible only while the specify
    // option is checked. So filling the edit is enough.
    FPathHistory->OnMenuClick = [this](THistoryManager*, const QString& item) { FCDPath->setText(item); };

    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pcEnvironment"));
    FTabs->addTab(MakeEnvironmentPage(), QStringLiteral("環境設定"));
    // Created without a parent; addTab reparents it to the tab widget, which then owns it.
    FProxyPage = new TProxySettingsPage(std::move(detectProxy));
    FTabs->addTab(FProxyPage, QStringLiteral("インターネット設定"));
    FTabs->addTab(MakeCachePage(), QStringLiteral("キャッシュ設定"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs);
    layout->addWidget(buttons);

    // Starts with no clear-cache handler, so the clear button is disabled until a caller sets one.
    // This needs FClearCache and must therefore follow MakeCachePage.
    SetOnClearCache(nullptr);
    // Reads only after every page exists, because checking buttons fires toggled handlers that
    // touch controls on all pages.
    ReadSettings();
}

TfrmEnvironment::~TfrmEnvironment() = default;

QWidget* TfrmEnvironment::MakeEnvironmentPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEnvironment"));
    auto* layout = new QVBoxLayout(page);

    auto* pathBox = new QGroupBox(QStringLiteral("プログラムパス"), page);
    auto* pathLayout = new QVBoxLayout(pathBox);
    FAutoSearch = MakeRadio(QStringLiteral("自動検索(&A)"), "rbAutoSearch", pathBox);
    FSpecifyPath = MakeRadio(QStringLiteral("指定(&S)"), "rbSpecifyPath", pathBox);
    FPathRow = new QWidget(pathBox);
    auto* row = new QHBoxLayout(FPathRow);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(2);
    FCDPath = new QLineEdit(FPathRow);
    FCDPath->setObjectName(QStringLiteral("edtCDPath"));
    FCDPath->setMinimumWidth(260);
    FPathHistoryButton = new QToolButton(FPathRow);
    FPathHistoryButton->setObjectName(QStringLiteral("btnPathHistory"));
    FPathHistoryButton->setText(QStringLiteral("▼"));
    FPathHistoryMenu = new QMenu(FPathHistoryButton);
    FPathHistoryMenu->setObjectName(QStringLiteral("pmPathHistory"));
    FPathHistoryEntries = std::make_unique<THistoryMenu>(*FPathHistory, FPathHistoryMenu,
                                                         FPathHistoryMenu->addAction(QString()));
    FBrowsePath = new QPushButton(QStringLiteral("参照(&R)..."), FPathRow);
    FBrowsePath->setObjectName(QStringLiteral("btnBrowsePath"));
    row->addWidget(FCDPath, 1);
    row->addWidget(FPathHistoryButton);
    row->addSpacing(6);
    row->addWidget(FBrowsePath);
    // Keeps the group's size while the row is hidden.
    QSizePolicy keep = FPathRow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    FPathRow->setSizePolicy(keep);
    pathLayout->addWidget(FAutoSearch);
    pathLayout->addWidget(FSpecifyPath);
    pathLayout->addWidget(FPathRow);
    // Only the automatic-search radio is connected. In a group of two exclusive buttons it toggles
    // on every switch between them, so one connection covers both.
    connect(FAutoSearch, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(FPathHistoryButton, &QToolButton::clicked, this, [this] { ShowPathHistory(); });
    connect(FBrowsePath, &QPushButton::clicked, this, [this] { BrowseFolder(); });

    auto* hintBox = new QGroupBox(QStringLiteral("ヒント表示"), page);
    auto* hintLayout = new QHBoxLayout(hintBox);
    FShowHint = MakeRadio(QStringLiteral("ヒントを表示する(&H)"), "rbShowHint", hintBox);
    FHideHint = MakeRadio(QStringLiteral("ヒントを表示しない(&O)"), "rbHideHint", hintBox);
    hintLayout->addWidget(FShowHint);
    hintLayout->addWidget(FHideHint);
    hintLayout->addStretch();

    auto* bandingBox = new QGroupBox(QStringLiteral("印刷方式"), page);
    auto* bandingLayout = new QVBoxLayout(bandingBox);
    auto* bandingRow = new QHBoxLayout;
    FBanding = new QButtonGroup(bandingBox);
    static const char* const names[] = {"rbBandingFast", "rbBandingNormal", "rbBandingFine"};
    // Button ids 0 to 2 equal the array index. checkedId is therefore the Banding value that is
    // stored and read.
    for (int mode = 0; mode < 3; ++mode) {
        QRadioButton* radio =
            MakeRadio(QString::fromUtf16(kBandingModes[mode].Caption), names[mode], bandingBox);
        FBanding->addButton(radio, mode);
        bandingRow->addWidget(radio);
    }
    bandingRow->addStretch();
    FBandingNote = new QLabel(bandingBox);
    FBandingNote->setObjectName(QStringLiteral("lblBandingNote"));
    FBandingNote->setWordWrap(true);
    // Reserves at least two text lines so the box changes height less when notes of different
    // length take turns.
    FBandingNote->setMinimumHeight(2 * FBandingNote->fontMetrics().height());
    FBandingNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bandingLayout->addLayout(bandingRow);
    bandingLayout->addWidget(FBandingNote);
    // idToggled also fires for the button being switched off. Only the one switched on updates the
    // note, so the note is not set twice.
    connect(FBanding, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) UpdateBandingNote();
    });

    layout->addWidget(pathBox);
    layout->addWidget(hintBox);
    layout->addWidget(bandingBox);
    layout->addStretch();
    return page;
}

QWidget* TfrmEnvironment::MakeCachePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCache"));
    auto* layout = new QVBoxLayout(page);

    auto* about = new QLabel(QStringLiteral("素材集やイメージファイルなど一度読み込んだファイルをハード\n"
                                            "ディスクに保存しておき、次回から高速に表示する機能です。"),
                             page);
    about->setObjectName(QStringLiteral("lblCacheAbout"));

    auto* useBox = new QGroupBox(QStringLiteral("キャッシュ機能"), page);
    auto* useLayout = new QHBoxLayout(useBox);
    FCacheOn = MakeRadio(QStringLiteral("キャッシュ機能を使用する(&U)"), "rbCacheOn", useBox);
    FCacheOff = MakeRadio(QStringLiteral("キャッシュ機能を使用しない(&N)"), "rbCacheOff", useBox);
    useLayout->addWidget(FCacheOn);
    useLayout->addWidget(FCacheOff);
    useLayout->addStretch();

    auto* sizeBox = new QGroupBox(QStringLiteral("キャッシュサイズ"), page);
    auto* sizeLayout = new QVBoxLayout(sizeBox);
    FCacheUnlimited = MakeRadio(QStringLiteral("無制限(&M)"), "rbCacheUnlimited", sizeBox);
    FCacheLimited = MakeRadio(QStringLiteral("最大サイズを指定する(&L)"), "rbCacheLimited", sizeBox);
    auto* limitRow = new QHBoxLayout;
    FCacheLimit = new QLineEdit(sizeBox);
    FCacheLimit->setObjectName(QStringLiteral("edtCacheLimit"));
    // The validator still lets through unfinished input, such as 5 on the way to 50. So accept
    // checks the range again before anything is written.
    FCacheLimit->setValidator(new QIntValidator(kMinCacheLimit, kMaxCacheLimit, FCacheLimit));
    FCacheLimit->setAlignment(Qt::AlignRight);
    // Shows the allowed range, 10～9999, while the edit is empty.
    FCacheLimit->setPlaceholderText(QStringLiteral("%1～%2").arg(kMinCacheLimit).arg(kMaxCacheLimit));
    FCacheLimit->setFixedWidth(FCacheLimit->fontMetrics().horizontalAdvance(QStringLiteral("00000～00000")));
    FCacheLimitUnit = new QLabel(QStringLiteral("MB(&B)"), sizeBox);
    FCacheLimitUnit->setBuddy(FCacheLimit);
    limitRow->addWidget(FCacheLimited);
    limitRow->addWidget(FCacheLimit);
    limitRow->addWidget(FCacheLimitUnit);
    limitRow->addStretch();
    sizeLayout->addWidget(FCacheUnlimited);
    sizeLayout->addLayout(limitRow);

    auto* clearBox = new QGroupBox(QStringLiteral("キャッシュのクリア"), page);
    auto* clearLayout = new QHBoxLayout(clearBox);
    FClearCache = new QPushButton(QStringLiteral("クリア"), clearBox);
    FClearCache->setObjectName(QStringLiteral("btnClearCache"));
    clearLayout->addWidget(FClearCache);
    clearLayout->addStretch();

    auto* note = new QLabel(QStringLiteral("※ キャッシュの設定は次回の起動時から有効になります。"), page);
    note->setObjectName(QStringLiteral("lblCacheNote"));

    layout->addWidget(about);
    layout->addWidget(useBox);
    layout->addWidget(sizeBox);
    layout->addWidget(clearBox);
    layout->addWidget(note);
    layout->addStretch();

    // Both toggles rerun UpdateControls, because the limit edit needs the cache switched on and
    // the limited option checked.
    connect(FCacheOn, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(FCacheLimited, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(FClearCache, &QPushButton::clicked, this, [this] { ClearCache(); });
    return page;
}

void TfrmEnvironment::SetOnClearCache(std::function<void()> onClearCache) {
    FOnClearCache = std::move(onClearCache);
    // An empty function disables the clear button. ClearCache also checks the handler before
    // calling it.
    FClearCache->setEnabled(bool(FOnClearCache));
}

void TfrmEnvironment::ReadSettings() {
    const QString cdPath = FFrame.ReadString(kCDPath, QString());
    // An empty stored path selects automatic search; any other value selects the specify option
    // with that path in the edit.
    FCDPath->setText(cdPath);
    (cdPath.isEmpty() ? FAutoSearch : FSpecifyPath)->setChecked(true);

    (FFrame.ReadBool(kDefaultShowHint, true) ? FShowHint : FHideHint)->setChecked(true);

    int banding = FFrame.ReadInteger(kBanding, 1);
    // An out-of-range stored value falls back to 1, the standard mode, so button(banding) always
    // finds a button.
    if (banding < 0 || banding > 2) banding = 1;
    FBanding->button(banding)->setChecked(true);

    (FFrame.ReadBool(kCacheEnabl, true) ? FCacheOn : FCacheOff)->setChecked(true);
    // 0 means unlimited. For example, a stored 500 checks the limited option and fills in 500,
    // while 0 checks unlimited and leaves the edit empty.
    const int limit = FFrame.ReadInteger(kCacheLimit, 0);
    (limit == 0 ? FCacheUnlimited : FCacheLimited)->setChecked(true);
    FCacheLimit->setText(limit == 0 ? QString() : QString::number(limit));

    FProxyPage->Read(FFrame);
    UpdateControls();
    // Called directly, because checking a button that does not change state fires no toggle. For
    // example, with a stored path the automatic-search radio never toggles, so its handler would
    // not run.
    UpdateBandingNote();
}

void TfrmEnvironment::WriteSettings() {
    TRegistryStore& store = FFrame.Registry();
    // All writes are bracketed by BeginUpdate and EndUpdate so they reach the store together.
    // EndUpdate has to run on the error path as well as the normal one.
    store.BeginUpdate();
    try {
        const QString cdPath = FCDPath->text().trimmed();
        // Choosing specify with a blank path stores an empty path, which reads back as automatic
        // search next time.
        if (FSpecifyPath->isChecked() && !cdPath.isEmpty()) {
            try {
                // The history is updated before the path is written. A list error there is
                // swallowed, so it cannot stop the setting from being saved.
                FPathHistory->Add(cdPath);
            } catch (const EListError&) {
                // No history key: the path itself is still kept.
            }
            FFrame.WriteString(kCDPath, cdPath);
        } else {
            FFrame.WriteString(kCDPath, QString());
        }

        FFrame.WriteBool(kDefaultShowHint, FShowHint->isChecked());
        // checkedId is -1 when no button is checked; max turns that into 0.
        FFrame.WriteInteger(kBanding, std::max(FBanding->checkedId(), 0));
        FProxyPage->Write(FFrame);
        FFrame.WriteBool(kCacheEnabl, FCacheOn->isChecked());
        if (FCacheUnlimited->isChecked()) {
            FFrame.WriteInteger(kCacheLimit, 0);
        } else {
            bool ok = false;
            // An unreadable or out-of-range limit leaves the stored value as it was. accept
            // refuses such values only while the cache is on, so this case comes with the cache
            // switched off.
            const int limit = FCacheLimit->text().trimmed().toInt(&ok);
            if (ok && limit >= kMinCacheLimit && limit <= kMaxCacheLimit)
                FFrame.WriteInteger(kCacheLimit, limit);
        }
    } catch (...) {
        // Not a scope guard: ending the update writes the settings and may fail.
        store.EndUpdate();
        throw;
    }
    store.EndUpdate();
    // Applied after the store update has ended, so the hint choice takes effect right away in the
    // running program.
    THintSwitch::Apply(FShowHint->isChecked());
}

void TfrmEnvironment::accept() {
    // A size outside the range is refused here, not dropped on the way to the settings.
    if (FCacheOn->isChecked() && FCacheLimited->isChecked()) {
        bool ok = false;
        const int limit = FCacheLimit->text().trimmed().toInt(&ok);
        // For example, 5 or an empty edit fails here. The message gets the typed text and the
        // bounds 10 and 9999.
        if (!ok || limit < kMinCacheLimit || limit > kMaxCacheLimit) {
            FFrame.MessageBoxFmt(QStringLiteral(
                                     "キャッシュの最大サイズ「%s」は %d～%d MB の範囲で指定してください"),
                                 mbOK, mbOK, mbOK, FCacheLimit->text(), kMinCacheLimit, kMaxCacheLimit);
            // Switches to the cache tab, found by its page's object name, so the edit that gets
            // focus is visible.
            if (auto* page = findChild<QWidget*>(QStringLiteral("tsCache"))) FTabs->setCurrentWidget(page);
            FCacheLimit->setFocus();
            FCacheLimit->selectAll();
            return;
        }
    }
    WriteSettings();
    QDialog::accept();
}

void TfrmEnvironment::UpdateControls() {
    const bool specify = FSpecifyPath->isChecked();
    // The row keeps its size while hidden, so switching between the options does not resize the
    // group.
    FPathRow->setVisible(specify);
    FPathRow->setEnabled(specify);

    const bool cache = FCacheOn->isChecked();
    FCacheUnlimited->setEnabled(cache);
    FCacheLimited->setEnabled(cache);
    // The limit edit needs both conditions. With the cache off and the limited option still
    // checked, the edit and its unit are disabled.
    const bool limited = cache && FCacheLimited->isChecked();
    FCacheLimit->setEnabled(limited);
    FCacheLimitUnit->setEnabled(limited);
}

void TfrmEnvironment::UpdateBandingNote() {
    const int mode = FBanding->checkedId();
    // With no checked button, or an id outside 0 to 2, the note is empty.
    FBandingNote->setText(mode >= 0 && mode < 3 ? QString::fromUtf16(kBandingModes[mode].Note) : QString());
}

void TfrmEnvironment::BrowseFolder() {
    // The chooser opens at the typed path only when that path is an existing directory; otherwise
    // it gets an empty start.
    const QString start =
        QFileInfo(FCDPath->text().trimmed()).isDir() ? FCDPath->text().trimmed() : QString();
    const QString title = QStringLiteral("パスの選択");
    const QString folder =
        FOnChooseFolder ? FOnChooseFolder(title, start) : TQtFileDialogs::ChooseFolder(this, title, start);
    if (!folder.isEmpty()) FCDPath->setText(folder);
}

void TfrmEnvironment::ShowPathHistory() {
    try {
        // The history is loaded again on every click. A list error, or an empty history, means no
        // menu appears.
        FPathHistory->Load();
    } catch (const EListError&) {
        return;
    }
    if (FPathHistory->Items().isEmpty()) return;
    // Pops up just below the button's bottom-left corner.
    FPathHistoryMenu->popup(FPathHistoryButton->mapToGlobal(QPoint(0, FPathHistoryButton->height())));
}

void TfrmEnvironment::ClearCache() {
    if (!FOnClearCache) return;
    try {
        // An exception goes to the frame's handler and suppresses the success message, so the
        // message appears only after a clear that worked.
        FOnClearCache();
    } catch (const std::exception& error) {
        FFrame.HandleException(error);
        return;
    }
    Inform(FFrame, QStringLiteral("キャッシュの内容をクリアしました"));
}

} // namespace vellum
