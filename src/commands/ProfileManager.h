#pragma once
// What the profile manager window does, without the window: the profile
// shown and its pending edits, and the commands on the database (add, copy,
// delete, move, drag, select all, sort, search, replace). Questions and
// results go through the frame's message box, so tests script the answers.

#include "base/Guid.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace vellum {

class TBackgroundJobs;
class TPictureEx;
class TProfileDB2;
class TProfileInfo2;

enum class TProfilePicture { Face, Mark };

class TProfileManager {
public:
    // Choices of the sort, search and replace dialogs, kept for the whole run.
    struct TSortChoice {
        int Field = 1;
        bool Descending = false;
    };
    struct TSearchChoice {
        int Key = -1; // -1: every field; k: field k + 1
        QString Text;
        bool Forward = true;
    };
    struct TReplaceChoice {
        int Key = 0; // field k + 1
        QString Text;
        QString Replacement;
    };
    static TSortChoice LastSort;
    static TSearchChoice LastSearch;
    static TReplaceChoice LastReplace;

    // Select all and select none show progress above this many profiles.
    static constexpr int kProgressThreshold = 10;

    explicit TProfileManager(TProfileDB2& db);
    ~TProfileManager();
    TProfileManager(const TProfileManager&) = delete;
    TProfileManager& operator=(const TProfileManager&) = delete;

    TProfileDB2& DB() const { return FDB; }

    // Gives an empty database its one empty profile and shows the profile
    // with that identity, or the first one.
    void Start(const TGUID& wanted);
    void Start();

    // The position shown (0-based), -1 before Start.
    int Position() const { return FPosition; }
    // The profile shown, with the edits not yet written back.
    const TProfileInfo2& Shown() const { return *FEdited; }
    QString Value(int field) const;
    bool Merge() const;

    // A typed value, written back when the profile is left.
    void SetValue(int field, const QString& value);
    // The merge mark, written back at once.
    void SetMerge(bool selected);
    // A picture, written back at once.
    void SetPicture(TProfilePicture which, const TPictureEx& picture);
    // Asks "%sを削除してよろしいですか？" and empties the picture on Yes.
    bool DeletePicture(TProfilePicture which);
    static QString PictureName(TProfilePicture which);

    // Writes the edits of the shown profile to the position it was read
    // from; false when nothing differed. Raises the storage errors.
    bool WriteBack();
    // Leaves the shown profile and shows another position (clamped).
    void Select(int position);

    // The commands: each leaves the shown profile first, asks where the
    // window asks, and reports storage errors to the user. True when the
    // database changed.
    bool Add();
    bool Copy();
    bool Delete();
    bool MoveUp();
    bool MoveDown();
    // Rows are 1-based, as the grid numbers them.
    bool Drag(int fromRow, int toRow);
    QString DragQuestion(int fromRow, int toRow);
    // Sets (or clears) the merge mark of every profile; above the progress
    // threshold on the thread pool, this thread's events running meanwhile.
    bool SelectAll(bool selected);
    bool Sort(const TSortChoice& choice);
    // Shows the next matching profile, or says none was found.
    bool Search(const TSearchChoice& choice);
    // The number of profiles changed; says how many, or that none was found.
    int Replace(const TReplaceChoice& choice);

    // Whether a value matches a search text: contains it, by characters; an
    // empty text matches only an empty value.
    static bool Matches(const QString& value, const QString& text);
    // The value after a replace, or the value itself when it does not match.
    static QString Replaced(const QString& value, const QString& text, const QString& replacement);

    // Shows the error's message in the frame's message box.
    static void ShowError(const std::exception& error);

    // The grid hears of changes: one row rewritten, or everything.
    std::function<void(int position)> OnRowChanged;
    std::function<void()> OnReset;
    // The shown profile changed (another row, or reread).
    std::function<void()> OnShown;
    // Progress of select all: a caption when it starts, then done/total;
    // an empty caption ends it. Between the two the database is in use on
    // another thread: nothing may read it.
    std::function<void(const QString& caption)> OnProgressCaption;
    std::function<void(int done, int total)> OnProgress;

private:
    // Reads the position into the shown profile (clamped, with pictures).
    void Show(int position);
    void EnsureOne();
    // Appends an empty profile, or a copy of the shown one, and shows it.
    bool Append(bool copy);
    bool Confirm(const QString& text);
    void Reset();
    void RowChanged(int position);
    // Runs a command that changes the database; reports errors.
    bool Run(const std::function<bool()>& command);

    TProfileDB2& FDB;
    int FPosition = -1;
    // As read, and with the typed values.
    std::unique_ptr<TProfileInfo2> FStored;
    std::unique_ptr<TProfileInfo2> FEdited;
    bool FFaceChanged = false;
    bool FMarkChanged = false;
    std::unique_ptr<TBackgroundJobs> FJobs;
};

} // namespace vellum
