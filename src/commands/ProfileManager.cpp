/*
 * Keeps two copies of the shown profile: FStored as read, and FEdited with the typed changes.
 * FEdited is written back to its position when the profile is left, or at once for a merge mark or
 * picture. Every database command goes through Run, which shows storage errors and calls OnReset.
 * Most commands first call WriteBack, then change the database, call OnReset so the grid recounts,
 * and call Show so OnShown rereads. Select all above kProgressThreshold profiles runs on
 * TBackgroundJobs, and OnProgressCaption calls mark its start and end.
 */
#include "commands/ProfileManager.h"

#include "appframe/AppFrame.h"
#include "appframe/Inform.h"
#include "base/BackgroundJobs.h"
#include "base/ExceptionMessage.h"
#include "base/Format.h"
#include "imaging/PictureEx.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QScopeGuard>

#include <algorithm>

namespace vellum {
namespace {

// Search and replace share this message for no match.
const QString kNotFound = QStringLiteral("該当文字列が見つかりませんでした");

} // namespace

// The last choices are static, so they outlive each manager and are shared by all of them.
TProfileManager::TSortChoice TProfileManager::LastSort;
TProfileManager::TSearchChoice TProfileManager::LastSearch;
TProfileManager::TReplaceChoice TProfileManager::LastReplace;

TProfileManager::TProfileManager(TProfileDB2& db)
    : FDB(db), FStored(std::make_unique<TProfileInfo2>()), FEdited(std::make_unique<TProfileInfo2>()),
      FJobs(std::make_unique<TBackgroundJobs>()) {
    FStored->Clear();
    FEdited->Clear();
}

TProfileManager::~TProfileManager() = default;

bool TProfileManager::Confirm(const QString& text) {
    TAppFrame* frame = AppFrame();
    // Without a frame every confirmation counts as declined.
    return frame && frame->Confirm(text);
}

void TProfileManager::ShowError(const std::exception& error) {
    if (TAppFrame* frame = AppFrame())
        frame->MessageBoxFmt(QStringLiteral("%s"), mbOK, mbOK, mbOK, MessageOf(error));
}

void TProfileManager::Reset() {
    if (OnReset) OnReset();
}

void TProfileManager::RowChanged(int position) {
    if (OnRowChanged) OnRowChanged(position);
}

bool TProfileManager::Run(const std::function<bool()>& command) {
    try {
        // Only std::exception is caught; the error is shown, the grid is reset and the command
        // returns false.
        return command();
    } catch (const std::exception& e) {
        ShowError(e);
        // The grid may show a database the failure changed halfway.
        Reset();
        return false;
    }
}

void TProfileManager::EnsureOne() {
    // Show depends on at least one profile existing, because its clamp needs Count() - 1 to be at
    // least 0.
    if (FDB.Count() > 0) return;
    TProfileInfo2 empty;
    empty.Clear();
    FDB.Add(empty);
}

void TProfileManager::Show(int position) {
    EnsureOne();
    // With 3 profiles, position 7 shows 2 and -1 shows 0.
    position = std::clamp(position, 0, FDB.Count() - 1);
    FDB.Read(position, *FStored);
    // FEdited starts equal to FStored, so WriteBack finds nothing to write until a value or
    // picture changes.
    FEdited->Assign(FStored.get());
    FPosition = position;
    FFaceChanged = false;
    FMarkChanged = false;
    if (OnShown) OnShown();
}

void TProfileManager::Start(const TGUID& wanted) {
    EnsureOne();
    TProfileInfo2 probe;
    probe.SetGuid(wanted);
    Reset();
    // The probe carries only the wanted identity; a result below zero (not found) shows position
    // 0.
    Show(std::max(FDB.IndexOf(probe), 0));
}

void TProfileManager::Start() {
    EnsureOne();
    Reset();
    Show(0);
}

QString TProfileManager::Value(int field) const { return FEdited->GetValue(field); }

// Any non-empty value in the merge field counts as marked.
bool TProfileManager::Merge() const { return !FEdited->GetValue(kMergeMarkField).isEmpty(); }

void TProfileManager::SetValue(int field, const QString& value) { FEdited->SetValue(field, value); }

void TProfileManager::SetMerge(bool selected) {
    // Marking stores MergeMark() and unmarking stores an empty string; both are written through
    // Run, so storage errors are shown.
    FEdited->SetValue(kMergeMarkField, selected ? MergeMark() : QString());
    Run([this] { return WriteBack(); });
}

QString TProfileManager::PictureName(TProfilePicture which) {
    return which == TProfilePicture::Face ? QStringLiteral("顔イメージ") : QStringLiteral("マーク");
}

void TProfileManager::SetPicture(TProfilePicture which, const TPictureEx& picture) {
    if (which == TProfilePicture::Face) {
        FEdited->SetFace(picture);
        FFaceChanged = true;
    } else {
        FEdited->SetMark(picture);
        FMarkChanged = true;
    }
    Run([this] { return WriteBack(); });
}

bool TProfileManager::DeletePicture(TProfilePicture which) {
    TAppFrame* frame = AppFrame();
    // Only mrYes deletes; without a frame nothing is deleted.
    if (!frame || frame->MessageBoxFmt(QStringLiteral("%sを削除してよろしいですか？"), mbYes | mbNo, mbYes,
                                       mbNo, PictureName(which)) != mrYes)
        return false;
    SetPicture(which, TPictureEx());
    return true;
}

bool TProfileManager::WriteBack() {
    if (FPosition < 0) return false;
    // Pictures are not compared; their flags alone count as a change, and field comparison stops
    // at the first difference.
    bool changed = FFaceChanged || FMarkChanged;
    for (int i = 0; i < kProfileFieldCount && !changed; ++i)
        changed = FEdited->GetValue(i) != FStored->GetValue(i);
    if (!changed) return false;
    // The position it was read from: identities may repeat in a database.
    const int position = std::min(FPosition, FDB.Count());
    FDB.Write(position, *FEdited);
    // After this, a second WriteBack with no new edits returns false.
    FStored->Assign(FEdited.get());
    FPosition = position;
    FFaceChanged = false;
    FMarkChanged = false;
    RowChanged(position);
    return true;
}

void TProfileManager::Select(int position) {
    Run([this, position] {
        // The result of WriteBack is ignored; the other position is shown either way.
        WriteBack();
        Show(position);
        return true;
    });
}

bool TProfileManager::Append(bool copy) {
    return Run([this, copy] {
        WriteBack();
        TProfileInfo2 added;
        added.Clear();
        // A copy keeps its own new identity.
        if (copy) added.CopyContent(*FEdited);
        FDB.Add(added);
        Reset();
        // The appended profile is last, so it is shown.
        Show(FDB.Count() - 1);
        return true;
    });
}

bool TProfileManager::Add() {
    // The && stops early, so declining adds nothing.
    return Confirm(QStringLiteral("新しいプロフィール情報を最後尾に追加します。")) && Append(false);
}

bool TProfileManager::Copy() {
    return Confirm(QStringLiteral("選択中のプロフィール情報を最後尾に追加複写します。")) && Append(true);
}

bool TProfileManager::Delete() {
    if (FPosition < 0 || !Confirm(QStringLiteral("このプロフィール情報を削除してよろしいですか？")))
        return false;
    return Run([this] {
        // There is no WriteBack here; the pending edits of the deleted profile go with it.
        // EnsureOne refills an emptied database, and Show clamps: deleting position 4 of 5 then
        // shows 3.
        FDB.Delete(FPosition);
        EnsureOne();
        Reset();
        Show(FPosition);
        return true;
    });
}

bool TProfileManager::MoveUp() {
    if (FPosition < 1 || FDB.Count() < 2) return false;
    return Run([this] {
        WriteBack();
        FDB.Move(FPosition, FPosition - 1);
        // No Show is needed: the same profile moved, so FPosition follows it and both copies stay
        // valid.
        --FPosition;
        Reset();
        return true;
    });
}

bool TProfileManager::MoveDown() {
    // The last position (Count() - 1) cannot move down; a count of 0 also fails here.
    if (FPosition < 0 || FPosition >= FDB.Count() - 1) return false;
    return Run([this] {
        WriteBack();
        FDB.Move(FPosition, FPosition + 1);
        ++FPosition;
        Reset();
        return true;
    });
}

QString TProfileManager::DragQuestion(int fromRow, int toRow) {
    QString name;
    if (fromRow - 1 == FPosition) {
        // For the shown row, the typed but unwritten value of field 1 is used instead of the
        // stored one.
        name = FEdited->GetValue(1);
    } else {
        TProfileInfo2 record;
        FDB.ReadHeader(fromRow - 1, record);
        name = record.GetValue(1);
    }
    // Without a value in field 1, the row number names the profile, e.g. "3番目のプロフィール情報".
    const QString subject = name.isEmpty() ? Format(QStringLiteral("%d番目のプロフィール情報"), fromRow)
                                           : QStringLiteral("「") + name + QStringLiteral("」");
    return Format(QStringLiteral("%sを%d番目に移動します。"), subject, toRow);
}

bool TProfileManager::Drag(int fromRow, int toRow) {
    const int count = FDB.Count();
    // Only distinct rows from 1 to Count() are accepted.
    if (fromRow == toRow || fromRow < 1 || toRow < 1 || fromRow > count || toRow > count) return false;
    QString question;
    // Reading the header can throw; this happens before any change, so the error is shown without
    // a grid reset.
    try {
        question = DragQuestion(fromRow, toRow);
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
    // The question carries a typed name: no macro expansion on it.
    TAppFrame* frame = AppFrame();
    if (!frame || frame->MessageBoxFmt(QStringLiteral("%s"), mbYes | mbNo, mbYes, mbNo, question) != mrYes)
        return false;
    return Run([this, fromRow, toRow] {
        WriteBack();
        // The rows become 0-based: Drag(2, 5) moves position 1 to 4 and shows 4.
        FDB.Move(fromRow - 1, toRow - 1);
        Reset();
        Show(toRow - 1);
        return true;
    });
}

bool TProfileManager::SelectAll(bool selected) {
    return Run([this, selected] {
        WriteBack();
        const int count = FDB.Count();
        // With the threshold at 10, ten profiles run inline and eleven run on the job pool.
        const bool progress = count > kProgressThreshold;
        if (progress && OnProgressCaption)
            OnProgressCaption(selected ? QStringLiteral("全データ選択中")
                                       : QStringLiteral("全データ選択解除中"));
        // The guard runs on normal exit and on exceptions, so the caption ends and the grid resets
        // before Run shows any error.
        const auto done = qScopeGuard([this, progress] {
            if (progress && OnProgressCaption) OnProgressCaption(QString());
            Reset();
        });
        // The database is the work's alone until it ends: the progress window
        // blocks every other window, and the grid holds its rows meanwhile.
        TProfileDB2& db = FDB;
        const QString mark = selected ? MergeMark() : QString();
        // The work captures the database, the mark and the count, not the manager, because it may
        // run on another thread.
        std::function<bool(TJobControl&)> work = [&db, mark, count](TJobControl& control) {
            db.BeginUpdate();
            try {
                TProfileInfo2 record;
                for (int i = 0; i < count && !control.Cancelled(); ++i) {
                    db.ReadHeader(i, record);
                    // The header comparison skips records already right; only differing ones are
                    // fully read and rewritten.
                    if (record.GetValue(kMergeMarkField) != mark) {
                        db.Read(i, record);
                        record.SetValue(kMergeMarkField, mark);
                        db.Write(i, record);
                    }
                    // Progress counts every record, skipped ones included.
                    control.Progress(i + 1, count);
                }
            } catch (...) {
                // On any exception the update is abandoned and the error rethrown to Run.
                db.AbandonUpdate();
                throw;
            }
            db.EndUpdate();
            return true;
        };
        TBackgroundJobs::TProgress report = [this, progress](int doneCount, int total) {
            if (progress && OnProgress) OnProgress(doneCount, total);
        };
        if (progress)
            FJobs->RunAndWait(std::move(work), std::move(report));
        else {
            // Inline, the same report is used; it does nothing when progress is false.
            TInlineJobControl control(std::move(report));
            work(control);
        }
        // The shown profile's mark may have changed, so it is reread.
        Show(FPosition);
        return true;
    });
}

bool TProfileManager::Sort(const TSortChoice& choice) {
    // The choice is kept even if the sort then fails.
    LastSort = choice;
    return Run([this, choice] {
        WriteBack();
        FDB.Sort(choice.Field, choice.Descending);
        Reset();
        // The same position is shown, which after sorting may hold another profile.
        Show(FPosition);
        return true;
    });
}

bool TProfileManager::Matches(const QString& value, const QString& text) {
    // ("abc", "b") matches, ("", "") matches, and ("a", "") does not.
    return text.isEmpty() ? value.isEmpty() : value.contains(text);
}

QString TProfileManager::Replaced(const QString& value, const QString& text, const QString& replacement) {
    // Equality is tested first, so an empty text can replace an empty value: Replaced("", "", "x")
    // gives "x".
    if (value == text) return replacement;
    // An empty text stops here, so it never reaches QString::replace.
    if (text.isEmpty() || !value.contains(text)) return value;
    QString result = value;
    // Every occurrence is replaced: "aXaX" with "a" → "b" gives "bXbX".
    return result.replace(text, replacement);
}

bool TProfileManager::Search(const TSearchChoice& choice) {
    LastSearch = choice;
    int found = -1;
    const bool ok = Run([this, &choice, &found] {
        WriteBack();
        const int step = choice.Forward ? 1 : -1;
        TProfileInfo2 record;
        // The search starts next to the shown profile and stops at either end without wrapping.
        for (int i = FPosition + step; i >= 0 && i < FDB.Count(); i += step) {
            FDB.ReadHeader(i, record);
            const QStringList& values = record.Values();
            // A negative key searches every value of the record; key k searches only field k + 1.
            const bool match =
                choice.Key < 0 ? std::any_of(values.begin(), values.end(),
                                             [&choice](const QString& v) { return Matches(v, choice.Text); })
                               : Matches(record.GetValue(choice.Key + 1), choice.Text);
            if (match) {
                found = i;
                break;
            }
        }
        return true;
    });
    // The error has already been shown by Run.
    if (!ok) return false;
    if (found < 0) {
        if (TAppFrame* frame = AppFrame()) frame->ShowMessage(kNotFound);
        return false;
    }
    Select(found);
    return true;
}

int TProfileManager::Replace(const TReplaceChoice& choice) {
    LastReplace = choice;
    // Key 0 means field 1.
    const int field = choice.Key + 1;
    int replaced = 0;
    const bool ok = Run([this, &choice, field, &replaced] {
        WriteBack();
        // The grid resets whether the loop ends or throws.
        const auto done = qScopeGuard([this] { Reset(); });
        FDB.BeginUpdate();
        try {
            TProfileInfo2 record;
            for (int i = 0; i < FDB.Count(); ++i) {
                FDB.ReadHeader(i, record);
                const QString value = record.GetValue(field);
                if (!Matches(value, choice.Text)) continue;
                const QString next = Replaced(value, choice.Text, choice.Replacement);
                if (next != value) {
                    FDB.Read(i, record);
                    record.SetValue(field, next);
                    FDB.Write(i, record);
                }
                // A match counts even when the new value equals the old one (replacement equal to
                // text), so the total is matches, not rewrites.
                ++replaced;
            }
        } catch (...) {
            FDB.AbandonUpdate();
            throw;
        }
        FDB.EndUpdate();
        Show(FPosition);
        return true;
    });
    TAppFrame* frame = AppFrame();
    if (ok && frame) {
        // Nothing is said when Run failed, since the error was already shown.
        if (replaced > 0)
            Inform(*frame, Format(QStringLiteral("%d件を置換しました"), replaced));
        else
            frame->ShowMessage(kNotFound);
    }
    return replaced;
}

} // namespace vellum
