/*
 * Owns the open label document and carries out the file and layout commands on it: new, open, save
 * in plain or compressed form, paper orientation, and whether cards are designed separately. The
 * window is kept informed through optional callbacks, and CommitEdits flushes editors' pending
 * changes before the document is stored or reshaped. Questions and messages go through the frame's
 * message box when there is one; without a frame, Ask returns the default button and messages are
 * dropped. Two history lists of recent files and folders are updated after each successful open or
 * save.
 */
#include "commands/DocumentSession.h"

#include "appframe/AppFrame.h"
#include "appframe/HistoryManager.h"
#include "base/DateTime.h"
#include "base/ExceptionMessage.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "commands/BackPaper.h"
#include "commands/CardImage.h"
#include "commands/FileDialogs.h"
#include "commands/PaperRecords.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/PictureEx.h"
#include "paper/ExMeishiInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/PaperInfo.h"
#include "paper/Papers.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <exception>

namespace vellum {

namespace {

const QString kAskSave = QStringLiteral("データが修正されています\r\n保存しますか？");
const QString kNotOurData = QStringLiteral("指定されたファイルは「%s」のデータではありません");
const QString kFileNotFound = QStringLiteral("ファイル %s が見つかりません");
const QString kPartsUnreadable =
    QStringLiteral("ファイル %s の次の部分を読み込めません。ほかの部分を開きます\r\n%s");
const QString kSaveFailed = QStringLiteral("データの保存に失敗しました");
const QString kCompressFailed = QStringLiteral("データの圧縮保存に失敗しました");
const QString kAskOrientation =
    QStringLiteral("用紙の方向を変更すると\r\nデータの位置関係が変わります\r\nよろしいですか？");
const QString kAskSeparate = QStringLiteral("現在表示中の用紙を個別デザイン可能にします\r\nよろしいですか？");
const QString kAskAlikeCard =
    QStringLiteral("現在表示中のラベルで用紙の全てのラベルを同一デザインにします\r\nよろしいですか？");
const QString kAskAlikeSheet =
    QStringLiteral("現在選択中のラベルで用紙の全てのラベルを同一デザインにします\r\nよろしいですか？");
const QString kNewTitle = QStringLiteral("新規作成");
const QString kBackSheetName = QStringLiteral("裏面");
constexpr int kFrontSheet = 0;
constexpr int kBackSheet = 1;

// The answer of the frame's message box; the default button without a frame.
int Ask(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn def, TMsgDlgBtn cancel) {
    if (TAppFrame* frame = AppFrame()) return frame->MessageBox(text, buttons, def, cancel);
    // Without a frame, the default button's result stands, as if the user had accepted it.
    return ModalResultOf(def);
}

// The message with the error's reason on a line of its own; the reason (it
// names files) never goes through macro expansion.
void TellWithReason(const QString& text, const std::exception& error) {
    // Shows nothing when there is no frame.
    if (TAppFrame* frame = AppFrame())
        frame->MessageBoxFmt(text + QStringLiteral("\r\n%s"), mbOK, mbOK, mbOK,
                             QString::fromUtf8(error.what()));
}

QString AppTitle() { return Expand(QStringLiteral("$(AppName)")); }

// The wait cursor while a long command runs, when there is a screen.
class TWaitCursor {
public:
    // Only a QGuiApplication has a cursor to change; under a plain core application this guard
    // does nothing.
    TWaitCursor() : FOn(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (FOn) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor() {
        if (FOn) QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FOn;
};

std::unique_ptr<THistoryManager> MakeHistory(const QString& key) {
    auto history = std::make_unique<THistoryManager>();
    history->SetRegistryKey(key);
    history->SetUseAccelerator(true);
    history->SetClearHistoryCaption(QStringLiteral("履歴の消去"));
    try {
        // A load failure leaves the list empty instead of failing the session's construction.
        history->Load();
    } catch (const std::exception&) {
        // Without a settings store the list stays empty.
    }
    return history;
}

bool ReadSetting(const QString& name, bool def) {
    TAppFrame* frame = AppFrame();
    // Without a frame, the default is returned unread.
    return frame ? frame->ReadBool(name, def) : def;
}

QString ReadSetting(const QString& name, const QString& def) {
    TAppFrame* frame = AppFrame();
    return frame ? frame->ReadString(name, def) : def;
}

} // namespace

TDocumentSession::TDocumentSession(TPapers* catalogue, IFileDialogs* dialogs)
    : FCatalogue(catalogue), FDialogs(dialogs), FDocument(std::make_unique<TLabelData>()),
      FRecentFiles(MakeHistory(QStringLiteral("$(OpenFileHistory)"))),
      FRecentFolders(MakeHistory(QStringLiteral("$(LabelDataHistory)"))) {
    FRecentFiles->SetName(QStringLiteral("hmOpenFile"));
    FRecentFolders->SetName(QStringLiteral("hmFileFolder"));
}

TDocumentSession::~TDocumentSession() = default;

QString TDocumentSession::Title() const {
    // An unnamed document shows the new-document title in place of a file name.
    const QString name = FFileName.isEmpty() ? kNewTitle : QFileInfo(FFileName).fileName();
    return Format(Expand(QStringLiteral("$(TitleBarFormat)")), name);
}

QString TDocumentSession::PrintTitle() const {
    const QString name = FFileName.isEmpty() ? kNewTitle : QFileInfo(FFileName).fileName();
    return Format(Expand(QStringLiteral("$(PrintTitleFormat)")), name);
}

QString TDocumentSession::DocumentFilter() {
    const QString ext = DocumentExtension();
    return Format(QStringLiteral("%sﾃﾞｰﾀ(*.%s)|*.%s|すべてのﾌｧｲﾙ(*.*)|*.*"), AppTitle(), ext, ext);
}

// --- state

bool TDocumentSession::IsModified() const {
    // The document and the view can each hold changes, and OnViewModified is optional.
    return FDocument->Modified() || (OnViewModified && OnViewModified());
}

bool TDocumentSession::CheckModified() {
    if (!IsModified()) return true;
    // Yes saves, No discards, and Cancel or any other answer stops the command.
    const int answer = Ask(kAskSave, mbYes | mbNo | mbCancel, mbYes, mbCancel);
    if (answer == mrNo) return true;
    if (answer != mrYes) return false;
    Save();
    // A failed save leaves the document modified (Store sets it), so the command is stopped.
    return !IsModified();
}

void TDocumentSession::CommitEdits() {
    if (OnCommitEdits) OnCommitEdits();
}

void TDocumentSession::Replace(std::unique_ptr<TLabelData> document) {
    FDocument = std::move(document);
    // The window is told only after the new document is in place.
    if (OnDocumentReplaced) OnDocumentReplaced();
}

void TDocumentSession::Changed() {
    if (OnDocumentChanged) OnDocumentChanged();
}

void TDocumentSession::Remember(const QString& fileName) {
    try {
        // One entry per file, however it was typed.
        const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
        FRecentFiles->Add(path);
        FRecentFolders->Add(QFileInfo(path).absolutePath());
    } catch (const std::exception&) {
        // The recent lists are a convenience; a settings failure must not fail the command.
    }
    // Called even when updating the history threw.
    if (OnRemembered) OnRemembered(fileName);
}

// --- papers

std::unique_ptr<TPaperInfo> TDocumentSession::DefaultPaper(const std::optional<QString>& name) const {
    // Null when there is no catalogue or it is empty; the document is then created without a
    // paper.
    if (!FCatalogue || FCatalogue->Count() == 0) return nullptr;
    const QString wanted = name ? *name : ReadSetting(QStringLiteral("DefaultPaperName"), QString());
    int index = wanted.isEmpty() ? -1 : FCatalogue->IndexOfName(wanted);
    // An unknown or empty name falls back to the first paper: IndexOfName's -1 selects index 0.
    if (index < 0 || index >= FCatalogue->Count()) index = 0;
    return FCatalogue->Papers(index)->Clone();
}

void TDocumentSession::SetFrontAndBackPaper(const TPaperInfo& front, bool separately) {
    TLabelData& d = *FDocument;
    const int current = d.CurrentSheet();
    // No records are applied when there is no catalogue.
    const TPaperRecords frontRecords =
        FCatalogue ? TPaperRecords::Find(*FCatalogue, front.PaperName()) : TPaperRecords();
    // Each sheet is set up by switching to it in turn; the sheet that was current is restored at
    // the end.
    d.SwitchSheet(kFrontSheet);
    d.SetPaper(&front);
    d.SetSeparatelyDesign(separately);
    frontRecords.ApplyTo(d);
    d.SetCurrentLabelNo(0);
    if (d.SheetCount() > kBackSheet) {
        // The back sheet's paper is the one the card-paper record names, when
        // the catalogue has it, else the front's own.
        std::unique_ptr<TPaperInfo> back;
        // Tried in order: the back paper named by the front's card record, then the catalogue's
        // derived back, then a mirrored copy of the front.
        if (FCatalogue && frontRecords.Card)
            back = DeriveBackPaper(front, *FCatalogue, frontRecords.Card->BackPaper());
        if (!back && FCatalogue) back = DeriveBackPaper(front, *FCatalogue);
        if (!back) {
            // A paper the catalogue lacks still needs a back: its own faces mirrored.
            back = front.Clone();
            MirrorPaper(*back);
        }
        const TPaperRecords backRecords =
            FCatalogue ? TPaperRecords::Find(*FCatalogue, back->PaperName()) : TPaperRecords();
        d.SwitchSheet(kBackSheet);
        d.SetPaper(back.get());
        d.SetSeparatelyDesign(separately);
        backRecords.ApplyTo(d);
        // The front's first card seen from behind; both sides share the orientation.
        d.SetCurrentLabelNo(MapBackCardNo(*back, 0, false, true));
    }
    // Falls back to the front when the earlier current sheet is out of range, for example -1 in a
    // fresh document.
    d.SwitchSheet(current >= 0 && current < d.SheetCount() ? current : kFrontSheet);
}

int32_t TDocumentSession::MappedCardNo(int32_t card) const {
    TLabelData& d = *FDocument;
    const TPaperInfo* paper = d.Paper();
    if (!paper) return card;
    // Without a back sheet, the orientation counts as shared.
    const bool same =
        d.SheetCount() <= kBackSheet || d.IsSheetLandscape(kFrontSheet) == d.IsSheetLandscape(kBackSheet);
    // The direction of the mapping follows the current sheet: from the front when it is current,
    // else from the back.
    return MapBackCardNo(*paper, card, d.CurrentSheet() == kFrontSheet, same);
}

bool TDocumentSession::CardHasObjects(int card) const {
    // A card with no stored data is empty, and is not loaded.
    if (!FDocument->HasCard(card)) return false;
    TOwnedDOList objects;
    FDocument->LoadCard(card, objects);
    return !objects.Empty();
}

// --- commands

bool TDocumentSession::New() {
    if (!CheckModified()) return false;
    // NewDocument itself does not check; New asks about unsaved changes first.
    NewDocument();
    return true;
}

void TDocumentSession::NewDocument(const TNewDocumentOptions& options) {
    std::unique_ptr<TPaperInfo> paper = DefaultPaper(options.PaperName);
    bool separately = false;
    if (paper) {
        paper->SetLandscape(options.Landscape ? *options.Landscape
                                              : ReadSetting(QStringLiteral("DefaultLandScape"), false));
        // A free paper is always designed separately, whatever the option or setting says.
        separately = dynamic_cast<TFreePaperInfo*>(paper.get()) != nullptr ||
                     (options.SeparatelyDesign ? *options.SeparatelyDesign
                                               : ReadSetting(QStringLiteral("DefaultDesign"), false));
    }
    FFileName.clear();
    // The old document stays alive until the new one is complete, and is released just before the
    // window is told.
    std::unique_ptr<TLabelData> previous = std::move(FDocument);
    FDocument = std::make_unique<TLabelData>();
    if (paper) SetFrontAndBackPaper(*paper, separately);
    FDocument->SwitchSheet(kFrontSheet);
    if (FProfileDB && FProfileDB->Count() > 0) {
        try {
            // The first record of the profile database becomes the new document's profile.
            FProfileDB->Read(0, FDocument->Profile());
        } catch (const std::exception&) {
            // A damaged first record leaves the new document its empty profile.
        }
    }
    // Setting papers and the profile marks the document modified; it is cleared so that an
    // untouched new document needs no save.
    FDocument->SetModified(false);
    previous.reset();
    if (OnDocumentReplaced) OnDocumentReplaced();
    // Stores the expanded default profile database path when the setting is empty.
    if (TAppFrame* frame = AppFrame()) {
        if (frame->ReadString(QStringLiteral("ProfileDB"), QString()).isEmpty())
            frame->WriteString(QStringLiteral("ProfileDB"), frame->Expand(QStringLiteral("$(ProfileDB)")));
    }
}

void TDocumentSession::TakeFirstProfile() {
    TProfileInfo2& profile = FDocument->Profile();
    if (FProfileDB && FProfileDB->Count() > 0) {
        // Unlike NewDocument, a read failure here is not caught and reaches the caller.
        FProfileDB->Read(0, profile);
    } else {
        // Without records, the profile gets a fresh GUID and is emptied, including its face and
        // mark pictures.
        profile.SetGuid(CreateGUID());
        profile.Clear();
        profile.SetFace(TPictureEx());
        profile.SetMark(TPictureEx());
    }
    FDocument->SetModified(true);
}

bool TDocumentSession::Open(const QString& fileName) {
    if (!CheckModified()) return false;
    QString name = fileName;
    // An empty name asks through the dialogs; without dialogs, the command ends.
    if (name.isEmpty()) {
        if (!FDialogs) return false;
        TFileDialogRequest request = DocumentRequest(QStringLiteral("ファイルを開く"));
        request.Preview = [](const QString& fileName) { return DocumentFilePreview(fileName); };
        const TFileDialogAnswer answer = FDialogs->OpenFile(request);
        if (!answer.Accepted || answer.FileName.isEmpty()) return false;
        name = answer.FileName;
    }
    // A file that cannot be opened is dropped from the recent files; history errors are ignored.
    const auto forget = [this, &name] {
        try {
            FRecentFiles->Remove(name);
        } catch (const std::exception&) {
        }
    };
    if (!QFileInfo(name).isFile()) {
        forget();
        if (TAppFrame* frame = AppFrame()) frame->MessageBoxFmt(kFileNotFound, mbOK, mbOK, mbOK, name);
        return false;
    }
    // Loads into a fresh document, so a failure leaves the current one untouched.
    auto document = std::make_unique<TLabelData>();
    QStringList unreadable;
    try {
        TWaitCursor wait;
        document->Load(name);
        unreadable = document->UnreadableParts();
    } catch (const std::exception& error) {
        forget();
        if (TAppFrame* frame = AppFrame())
            frame->MessageBoxFmt(kNotOurData + QStringLiteral("\r\n%s\r\n(%s)"), mbOK, mbOK, mbOK, AppTitle(),
                                 name, MessageOf(error));
        return false;
    }
    // The rest opens; the unreadable cards keep their stored bytes.
    if (!unreadable.isEmpty()) {
        // A set OnUnreadableParts replaces the standard message.
        if (OnUnreadableParts)
            OnUnreadableParts(name, unreadable);
        else if (TAppFrame* frame = AppFrame())
            frame->MessageBoxFmt(kPartsUnreadable, mbOK, mbOK, mbOK, name,
                                 unreadable.join(QStringLiteral("\r\n")));
    }
    FFileName = name;
    // A file with any other extension is treated as an import: the name is cleared and the
    // document marked modified, so Save becomes Save As.
    if (QFileInfo(name).suffix().compare(DocumentExtension(), Qt::CaseInsensitive) != 0) {
        // Converted from another format: the next Save asks for a name.
        FFileName.clear();
        document->SetModified(true);
    }
    Replace(std::move(document));
    Remember(name);
    return true;
}

bool TDocumentSession::Save() {
    // An unnamed document goes through the Save As dialog.
    if (FFileName.isEmpty()) return SaveAs();
    return SaveTo(FFileName);
}

TFileDialogRequest TDocumentSession::DocumentRequest(const QString& title) const {
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = DocumentFilter();
    request.DefaultExt = DocumentExtension();
    // A named document's own folder wins over the last one used.
    const QStringList folders = FRecentFolders->Items();
    if (!FFileName.isEmpty())
        request.InitialDir = QFileInfo(FFileName).absolutePath();
    else if (!folders.isEmpty())
        request.InitialDir = folders.front();
    return request;
}

bool TDocumentSession::AskSaveName(QString& fileName) {
    if (!FDialogs) return false;
    TFileDialogRequest request = DocumentRequest(QStringLiteral("名前を付けて保存"));
    request.FileName = FFileName;
    const TFileDialogAnswer answer = FDialogs->SaveFile(request);
    // A cancelled dialog returns false; an accepted empty name is left for the caller to handle.
    if (!answer.Accepted) return false;
    fileName = answer.FileName;
    return true;
}

bool TDocumentSession::SaveAs() {
    QString name;
    if (!AskSaveName(name) || name.isEmpty()) return false;
    return SaveTo(name);
}

bool TDocumentSession::SaveTo(const QString& fileName) { return Store(fileName, false); }

bool TDocumentSession::SaveCompressed() {
    QString name;
    if (!AskSaveName(name)) return false;
    // An accepted but empty name opens the plain Save As dialog instead.
    if (name.isEmpty()) return SaveAs();
    return Store(name, true);
}

bool TDocumentSession::Store(const QString& fileName, bool compressed) {
    try {
        TWaitCursor wait;
        // Editors flush into the document before it is stamped and written.
        CommitEdits();
        FDocument->SetLastSave(NowDateTime());
        // Only a compressed save compresses each stored card, across every face of the paper.
        if (const TPaperInfo* paper = compressed ? FDocument->Paper() : nullptr)
            for (int i = 0; i < paper->FaceCount(); ++i)
                if (FDocument->HasCard(i)) FDocument->CompressCard(i);
        FDocument->Save(fileName);
    } catch (const std::exception& error) {
        // After a failure the document stays marked modified, so it is not taken for saved.
        FDocument->SetModified(true);
        TellWithReason(compressed ? kCompressFailed : kSaveFailed, error);
        return false;
    }
    // The name changes only after a successful write.
    FFileName = fileName;
    Changed();
    Remember(fileName);
    return true;
}

bool TDocumentSession::SetLandscape(bool landscape) {
    CommitEdits();
    TLabelData& d = *FDocument;
    const TPaperInfo* paper = d.Paper();
    if (!paper || paper->Landscape() == landscape) return false;
    // When all cards share one design, only card 0 is checked for objects.
    const int cards = d.SeparatelyDesign() ? paper->FaceCount() : std::min(paper->FaceCount(), 1);
    bool hasObjects = false;
    for (int i = 0; i < cards && !hasObjects; ++i) hasObjects = CardHasObjects(i);
    // The question is asked only when some checked card has objects.
    if (hasObjects && Ask(kAskOrientation, mbYes | mbNo, mbYes, mbNo) != mrYes) return false;
    std::unique_ptr<TPaperInfo> next = paper->Clone();
    // On the back sheet the paper is mirrored, turned and mirrored again. The current card is
    // mapped to its front number before the change and back after it, so it stays the same
    // physical card.
    if (d.CurrentSheet() == kBackSheet) {
        const int32_t front = MappedCardNo(d.CurrentLabelNo());
        MirrorPaper(*next);
        next->SetLandscape(landscape);
        MirrorPaper(*next);
        d.SetPaper(next.get());
        d.SetCurrentLabelNo(MappedCardNo(front));
    } else {
        next->SetLandscape(landscape);
        d.SetPaper(next.get());
    }
    Changed();
    return true;
}

bool TDocumentSession::SetSeparatelyDesign(bool separately, bool sheetView) {
    CommitEdits();
    TLabelData& d = *FDocument;
    const TPaperInfo* paper = d.Paper();
    if (!paper || d.SeparatelyDesign() == separately) return false;
    const int cards = paper->FaceCount();
    // With one card there is nothing to copy or ask about.
    if (cards <= 1) {
        d.SetSeparatelyDesign(separately);
        Changed();
        return true;
    }
    // Clamped into the face range: with 12 cards, a current of -1 becomes 0 and 15 becomes 11.
    const int current = std::clamp(d.CurrentLabelNo(), 0, cards - 1);
    bool ask = false;
    if (separately) {
        // Splitting copies card 0 to every card, so only card 0 having objects prompts. Joining
        // keeps the current card, so any other card with objects prompts.
        ask = CardHasObjects(0);
    } else {
        for (int i = 0; i < cards && !ask; ++i) ask = i != current && CardHasObjects(i);
    }
    const QString& question = separately ? kAskSeparate : (sheetView ? kAskAlikeSheet : kAskAlikeCard);
    if (ask && Ask(question, mbYes | mbNo, mbYes, mbNo) != mrYes) return false;
    TOwnedDOList copy;
    // The source is card 0 when splitting and the current card when joining.
    d.LoadCard(separately ? 0 : current, copy);
    // A card reads back reversed what it was saved from: keep the stacking order.
    copy.Reverse();
    if (separately) {
        d.SetSeparatelyDesign(true);
        // Every card, card 0 included, is saved from the same copy.
        for (int i = 0; i < cards; ++i) d.SaveCard(i, copy);
    } else {
        // Cleared while every card still has its own stream.
        for (int i = cards - 1; i >= 0; --i) d.ClearCard(i);
        d.SetSeparatelyDesign(false);
        d.SaveCard(0, copy);
        // Only card 0 exists after joining, so it becomes current.
        d.SetCurrentLabelNo(0);
    }
    Changed();
    return true;
}

} // namespace vellum
