#pragma once
// The profile manager ("プロフィール情報の登録"): the grid of every profile
// in the database, the shown profile's fields on six tabs, its merge mark
// and pictures, and the commands of TProfileManager behind the buttons.
// Modal; "選択する" (and Enter, Escape) closes it with Yes, "閉じる" with No;
// either way the typed values are written back first.

#include "base/Guid.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vellum {

class IFileDialogs;
class TfrmProfileFind;
class TfrmProfileSort;
class TfrmProgress;
class TfrmSelectFace;
class TProfileDB2;
class TProfileGridModel;
class TProfileManager;
enum class TProfilePicture;

class TfrmProduct : public QDialog {
public:
    // Shows the profile with the wanted identity, or the first one. db must
    // be open; dialogs (not owned) answer the picture file dialog, or null
    // for the window's own.
    TfrmProduct(TProfileDB2& db, const TGUID& wanted, IFileDialogs* dialogs = nullptr,
                QWidget* parent = nullptr);
    ~TfrmProduct() override;

    // The entry point of the opening windows: runs the manager modally;
    // true when it was closed through "選択する". selected is the position
    // shown at the end, -1 when the database is not open (the user is told).
    static bool Execute(TProfileDB2& db, const TGUID& wanted, int& selected, QWidget* parent = nullptr,
                        IFileDialogs* dialogs = nullptr);

    TProfileManager& Manager() const { return *FManager; }
    TProfileGridModel& Model() const { return *FModel; }
    QTableView& Grid() const { return *FGrid; }
    QTabWidget& Tabs() const { return *FTabs; }
    QCheckBox& MergeBox() const { return *FMerge; }
    // The edit box of a field (1 to 55).
    QLineEdit& FieldEdit(int field) const { return *FEdits.at(size_t(field)); }
    QLabel& PictureLabel(TProfilePicture which) const;
    // The button with that caption, or null.
    QPushButton* Button(const QString& caption) const;

    // "選択する" and "閉じる": write back, then close with Yes or No; a
    // failed write keeps the window open.
    void Choose();
    void CloseWindow();
    void SortCommand();
    void SearchCommand();
    void ReplaceCommand();
    void SelectPicture(TProfilePicture which);

    // The dialogs, replaceable so tests answer them; true for OK.
    std::function<bool(TfrmProfileSort&)> RunSortDialog;
    std::function<bool(TfrmProfileFind&)> RunFindDialog;
    std::function<bool(TfrmSelectFace&)> RunSelectFace;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* CreateBasicPage();
    QWidget* CreateFieldPage(int group);
    QLineEdit* CreateEdit(int field, QWidget* parent);
    QPushButton* AddButton(const QString& caption, const std::function<void()>& command);
    void Shown();
    void SyncGrid();
    void GridRowChanged(int row);
    void ProgressCaption(const QString& caption);
    bool Finish();

    std::unique_ptr<TProfileManager> FManager;
    std::unique_ptr<IFileDialogs> FOwnDialogs;
    IFileDialogs* FDialogs;
    TProfileGridModel* FModel;
    QTableView* FGrid;
    QTabWidget* FTabs;
    QCheckBox* FMerge;
    std::array<QLineEdit*, 56> FEdits{};
    QLabel* FFace = nullptr;
    QLabel* FMark = nullptr;
    std::vector<QPushButton*> FButtons;
    std::unique_ptr<TfrmProgress> FProgress;
    bool FSyncing = false;
};

} // namespace vellum
