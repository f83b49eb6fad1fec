/*
 * Carries out the sheet window's card and sheet commands on the session's document. A card's
 * design moves as a TOwnedDOList whose item 0, while on the clipboard, is named "Size" plus the
 * card's size in hex; a paste reads that size back and compares it with the target card before
 * asking to overwrite. Each card change builds a TCardDesignAction before the change, commits it
 * afterwards, and calls OnCardChanged for each card touched. Adding, deleting, copying, moving and
 * switching sheets clear the design steps through ForgetSteps; renaming does not.
 */
#include "commands/SheetCommands.h"

#include "appframe/AppFrame.h"
#include "base/Cp932.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "commands/CardDesignAction.h"
#include "commands/DocumentSession.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "document/LabelData.h"
#include "paper/FaceInfo.h"
#include "paper/PaperInfo.h"
#include "render/CardRenderer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>

namespace vellum {

namespace {

const QString kAskClearOne = QStringLiteral("指定されたラベルデータを削除します。よろしいですか？");
const QString kAskClearAll = QStringLiteral("全てのラベルデータを削除します。よろしいですか？");
const QString kAskReplace =
    QStringLiteral("複写先ﾗﾍﾞﾙのﾃﾞｰﾀを削除してから複写します。\r\n複写してもよろしいですか？");
const QString kAskSize =
    QStringLiteral("複写先のﾗﾍﾞﾙｻｲｽﾞが異なっています。\r\nﾃﾞｰﾀの位置関係が変わりますが複写しますか？");
const QString kAskDeleteSheet = QStringLiteral("「%s」を削除しますか？");
const QString kNameTaken = QStringLiteral("指定されたシート名はすでに存在します");
const QString kNameUnencodable = QStringLiteral("シート名「%s」の%d文字目「%s」は保存できない文字です");
const QString kSizePrefix = QStringLiteral("Size");
// Sizes closer than this (2 mm) count as the same card size.
constexpr int32_t kSizeTolerance = 20;

// True only when the user agreed; without a frame nobody did.
bool Agreed(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn yes, TMsgDlgBtn no) {
    TAppFrame* frame = AppFrame();
    // The answer must be the modal result of the yes button; without a frame this is false.
    return frame && frame->MessageBox(text, buttons, yes, no) == ModalResultOf(yes);
}

const QMimeData* Clipboard() {
    // Without a QGuiApplication there is no clipboard, so pasting is not possible.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

// Card design steps start afresh on every sheet: a step names cards of the sheet it was made on.
void ForgetSteps() { ActionList().Clear(); }

} // namespace

TSheetCommands::TSheetCommands(TDocumentSession& session) : FSession(session) {}

TLabelData& TSheetCommands::Document() const { return FSession.Document(); }

// Copy, CanPaste and Paste share this format name, built from the expanded application name plus
// ".SheetLabel".
QString TSheetCommands::ClipboardFormat() { return Expand(QStringLiteral("$(AppName)")) + ".SheetLabel"; }

QString TSheetCommands::SizeName(TPoint size) {
    // Each axis becomes 8 lowercase hex digits: {900, 500} gives "Size00000384000001f4", which is
    // 20 characters.
    return Format(QStringLiteral("Size%.8x%.8x"), uint32_t(size.X), uint32_t(size.Y));
}

bool TSheetCommands::ReadSizeName(const QString& name, TPoint& size) {
    // Anything after the first 20 characters is ignored.
    if (name.size() < 20 || !name.startsWith(kSizePrefix)) return false;
    bool okX = false, okY = false;
    const uint32_t x = name.mid(4, 8).toUInt(&okX, 16);
    const uint32_t y = name.mid(12, 8).toUInt(&okY, 16);
    // Values above INT32_MAX fail, so a name made from a negative size, such as "Sizeffffffff…",
    // does not read.
    if (!okX || !okY || x > uint32_t(INT32_MAX) || y > uint32_t(INT32_MAX)) return false;
    size = {int32_t(x), int32_t(y)};
    return true;
}

int TSheetCommands::CardCount() const {
    const TPaperInfo* paper = Document().Paper();
    return paper ? paper->FaceCount() : 0;
}

int TSheetCommands::DesignCard() const {
    const TLabelData& d = Document();
    // Without separate design, card 0 holds the design for all. With 10 cards, current label 12
    // clamps to 9.
    return d.SeparatelyDesign() ? std::clamp(d.CurrentLabelNo(), 0, std::max(0, CardCount() - 1)) : 0;
}

TPoint TSheetCommands::CardSize(int card) const {
    const TPaperInfo* paper = Document().Paper();
    // An unknown card or a missing paper gives size {0, 0}.
    if (!paper || card < 0 || card >= paper->FaceCount()) return {0, 0};
    TFaceInfo face;
    paper->GetFaceInfo(card, face);
    return CardSizeOf(face);
}

bool TSheetCommands::CardHasObjects(int card) const {
    return card >= 0 && card < CardCount() && FSession.CardHasObjects(card);
}

bool TSheetCommands::CanDragCards() const { return Document().SeparatelyDesign() && CardCount() > 1; }

TSheetCommands::TOverwrite TSheetCommands::OverwriteQuestion(int target, TPoint source) const {
    const TPoint size = CardSize(target);
    // The subtraction is done in int64 so extreme sizes cannot overflow. The tolerance is per
    // axis: 900 against 915 counts as the same size, 900 against 925 does not.
    if (std::abs(int64_t(size.X) - source.X) > kSizeTolerance ||
        std::abs(int64_t(size.Y) - source.Y) > kSizeTolerance)
        return TOverwrite::owSize;
    // The size question comes first; at most one question is asked.
    return CardHasObjects(target) ? TOverwrite::owReplace : TOverwrite::owNone;
}

bool TSheetCommands::ConfirmOverwrite(int target, TPoint source) const {
    switch (OverwriteQuestion(target, source)) {
    case TOverwrite::owSize:
        return Agreed(kAskSize, mbYes | mbNo, mbYes, mbNo);
    case TOverwrite::owReplace:
        return Agreed(kAskReplace, mbYes | mbNo, mbYes, mbNo);
    case TOverwrite::owNone:
        break;
    }
    return true;
}

bool TSheetCommands::ConfirmClear() const {
    return Agreed(Document().SeparatelyDesign() ? kAskClearOne : kAskClearAll, mbYes | mbNo, mbYes, mbNo);
}

void TSheetCommands::CopyDesign(TOwnedDOList& list) const {
    list.Clear();
    const int card = DesignCard();
    Document().LoadCard(card, list);
    // Only the copy taken from the card gets the size name on item 0.
    if (!list.Empty()) list.Items(0)->SetName(SizeName(CardSize(card)));
}

bool TSheetCommands::Copy() {
    TOwnedDOList list;
    CopyDesign(list);
    // An empty card copies nothing and leaves the clipboard as it was.
    if (list.Empty()) return false;
    list.CopyToClipboard(ClipboardFormat());
    return true;
}

void TSheetCommands::StoreDesign(int card, TOwnedDOList& list) {
    // The size name is the clipboard's business, not the card's.
    if (!list.Empty()) list.Items(0)->SetName(QString());
    // A card reads back reversed what it was saved from.
    list.Reverse();
    Document().SaveCard(card, list);
}

bool TSheetCommands::Cut() {
    // The confirmation comes before Copy, so declining leaves the clipboard untouched.
    if (!CanCopy() || !ConfirmClear()) return false;
    Copy();
    ClearDesign(QStringLiteral("切り取り"));
    return true;
}

bool TSheetCommands::Clear() {
    if (!CanCopy() || !ConfirmClear()) return false;
    ClearDesign(QStringLiteral("クリア"));
    return true;
}

void TSheetCommands::ClearDesign(const QString& caption) {
    const int card = DesignCard();
    // The step is built on the card before ClearCard and committed after it, and OnRestored gets
    // the same callback as the change itself.
    auto step = std::make_unique<TCardDesignAction>(Document(), std::vector<int>{card}, caption);
    step->OnRestored = OnCardChanged;
    Document().ClearCard(card);
    TCardDesignAction::Commit(std::move(step));
    if (OnCardChanged) OnCardChanged(card);
}

bool TSheetCommands::CanPaste() const {
    const QMimeData* data = Clipboard();
    return data && CardCount() > 0 && data->hasFormat(TDOList::ClipboardMimeType(ClipboardFormat()));
}

bool TSheetCommands::Paste() {
    TOwnedDOList list;
    // If the clipboard lacks the format, the list is empty and PasteDesign refuses it.
    list.PasteClipboard(ClipboardFormat());
    return PasteDesign(std::move(list));
}

bool TSheetCommands::PasteDesign(TOwnedDOList list) {
    if (list.Empty() || CardCount() == 0) return false;
    const int card = DesignCard();
    TPoint source{0, 0};
    // A design without its size is taken as made for another size.
    if (!ReadSizeName(list.Items(0)->Name(), source)) source = {-1, -1};
    if (!ConfirmOverwrite(card, source)) return false;
    auto step =
        std::make_unique<TCardDesignAction>(Document(), std::vector<int>{card}, QStringLiteral("貼り付け"));
    step->OnRestored = OnCardChanged;
    // StoreDesign drops the size name and reverses the list before saving.
    StoreDesign(card, list);
    TCardDesignAction::Commit(std::move(step));
    if (OnCardChanged) OnCardChanged(card);
    return true;
}

bool TSheetCommands::DropCard(int source, int target, bool move) {
    // All cards alike share item 0: a copy onto itself and a clear would lose the only design.
    if (!CanDragCards() || source == target || source < 0 || target < 0 || source >= CardCount() ||
        target >= CardCount() || !CardHasObjects(source))
        return false;
    // The sizes of the source and target cards are compared, as for a paste.
    if (!ConfirmOverwrite(target, CardSize(source))) return false;
    std::vector<int> cards{target};
    // A move also records the source card in the step, since the source is cleared after its
    // design is stored on the target.
    if (move) cards.push_back(source);
    auto step = std::make_unique<TCardDesignAction>(Document(), cards,
                                                    move ? QStringLiteral("ラベルの移動")
                                                         : QStringLiteral("ラベルの複写"));
    step->OnRestored = OnCardChanged;
    TOwnedDOList list;
    Document().LoadCard(source, list);
    StoreDesign(target, list);
    if (move) Document().ClearCard(source);
    TCardDesignAction::Commit(std::move(step));
    if (OnCardChanged) {
        OnCardChanged(target);
        if (move) OnCardChanged(source);
    }
    return true;
}

// --- sheets

QStringList TSheetCommands::SheetNames() {
    TStringList names;
    Document().GetSheetNames(names);
    return names.Items();
}

void TSheetCommands::AddSheet() {
    Document().AddNewSheet();
    ForgetSteps();
}

bool TSheetCommands::CanDeleteSheet() const { return Document().SheetCount() > 1; }

bool TSheetCommands::DeleteSheet() {
    TLabelData& d = Document();
    if (!CanDeleteSheet()) return false;
    TAppFrame* frame = AppFrame();
    if (!frame ||
        frame->MessageBoxFmt(kAskDeleteSheet, mbOK | mbCancel, mbOK, mbCancel, d.SheetName()) != mrOk)
        return false;
    d.DeleteSheet(d.CurrentSheet());
    ForgetSteps();
    return true;
}

void TSheetCommands::CopySheet(int position) {
    TLabelData& d = Document();
    d.CopySheet();
    // The position is clamped to the sheet count as it is after the copy.
    d.MoveSheet(std::clamp(position, 0, d.SheetCount() - 1));
    ForgetSteps();
}

bool TSheetCommands::CanMoveSheet() const { return Document().SheetCount() > 1; }

void TSheetCommands::MoveSheet(int position) {
    TLabelData& d = Document();
    if (!CanMoveSheet()) return;
    d.MoveSheet(std::clamp(position, 0, d.SheetCount() - 1));
    ForgetSteps();
}

QString TSheetCommands::CheckSheetName(const QString& name) {
    // The name is stored in the document's code page.
    if (const int bad = cp932::FirstUnencodable(name); bad >= 0)
        return Format(kNameUnencodable, name, bad + 1, name.mid(bad, name[bad].isHighSurrogate() ? 2 : 1));
    const QStringList names = SheetNames();
    const int current = Document().CurrentSheet();
    for (int i = 0; i < names.size(); ++i)
        if (i != current && names[i].compare(name, Qt::CaseInsensitive) == 0) return kNameTaken;
    return QString();
}

bool TSheetCommands::RenameSheet(const QString& name) {
    // An empty name is refused without any message.
    if (name.isEmpty()) return false;
    if (const QString refused = CheckSheetName(name); !refused.isEmpty()) {
        if (TAppFrame* frame = AppFrame()) frame->ShowMessage(refused);
        return false;
    }
    Document().SetSheetName(name);
    return true;
}

bool TSheetCommands::CanSwitchTo(int sheet) const { return sheet >= 0 && sheet < Document().SheetCount(); }

void TSheetCommands::SwitchSide(int sheet) {
    TLabelData& d = Document();
    if (!CanSwitchTo(sheet) || sheet == d.CurrentSheet()) return;
    // The card number is taken from the sheet being left, before the switch.
    const int32_t card = FSession.MappedCardNo(d.CurrentLabelNo());
    // Looking at the other side changes nothing that needs saving.
    const bool modified = d.Modified();
    d.SwitchSheet(sheet);
    // The card is clamped to the new sheet's card count.
    d.SetCurrentLabelNo(std::clamp(card, 0, std::max(0, CardCount() - 1)));
    // The modified flag from before the switch is put back.
    d.SetModified(modified);
    ForgetSteps();
}

} // namespace vellum
