#pragma once
// The main window: owns the document session, carries the document commands
// as named actions and hosts one view at a time, the card view or the sheet
// view.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QUrl;

namespace vellum {

class IFileDialogs;
class IPrinterSystem;
class TCardView;
class TDocumentSession;
class TfrmLayout;
class THistoryMenu;
class TPaperPrintSetting;
class TPapers;
class TProfileCommands;
class TProfileDialogs;
class TProfileDB2;
class TfrmSheet;
class TTextControlCommands;

class TfrmMain : public QMainWindow {
public:
    // catalogue: the program's paper catalogue (not owned); dialogs: the file
    // dialogs to ask through (not owned), or null for the window's own.
    explicit TfrmMain(TPapers* catalogue, IFileDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    TDocumentSession& Session() const { return *FSession; }
    // The program's profile database, opened with the window (inactive when it could not be).
    TProfileDB2& ProfileDB() const { return *FProfileDB; }
    TProfileCommands& ProfileCommands() const { return *FProfileCommands; }
    TProfileDialogs& ProfileDialogs() const { return *FProfileDialogs; }
    // The command of that name ("actNew", ...), or null.
    QAction* Action(const QString& name) const;
    TCardView& CardView() const { return *FCardView; }
    TfrmLayout& Layout() const { return *FLayout; }
    TfrmSheet& SheetView() const { return *FSheetView; }
    bool SheetShown() const;

    // The first idle moment: the document named first on the command line, or a new one.
    void OpenOnStart(const QStringList& arguments);
    // Shows the about box as a splash while the program starts.
    void ShowSplash();

    // --- commands
    void ShowLayout();
    void ShowSheet();
    // Creates an object of the kind on the shown card through the object factory.
    void InsertObject(const QString& kind);
    void ExportImage();
    void SwitchSheet(int sheet);
    void SelectCard(int card);
    // New with the paper chosen in the paper chooser; false when cancelled.
    bool NewWithPaperChoice();
    // The paper chooser for the document's front paper.
    void SelectPaper();
    // Replaces the shown card's objects by a template's, fitted to the card.
    void LoadTemplate();
    // The user guide shipped in the data folder, in the desktop's browser.
    void ShowGuide();
    // Opens a page for ShowGuide; the desktop's browser unless a test replaces it.
    std::function<bool(const QUrl&)> OnOpenUrl;

    // The printers the window follows (the system's, unless a test gives its own).
    void SetPrinterSystem(IPrinterSystem& system) { FPrinterSystem = &system; }
    // The catalogue's paper-to-printer rules, applied after every paper change.
    const TPaperPrintSetting& PrinterSetting() const { return *FPrinterSetting; }
    // The document's paper onto the current printer.
    void ApplyPaperToPrinter();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Keys the window gets go to the hosted view first.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QAction* AddAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void ApplySpecialMenu();
    // After every command: title, view, check marks and enabled states.
    void DocumentReplaced();
    void DocumentChanged();
    void FillSheetBox();
    // The edit menu holds the commands of the view shown.
    void FillEditMenu(QMenu* edit);
    void UpdateTitle();
    void UpdateCommands();
    void ReloadView();
    void CommitEdits();
    void About();
    void Environment();
    void ComponentViewer();
    void EditUpdateUrl();
    void UpdatePaper();
    // True when the hosted view took the key.
    bool ForwardKey(QKeyEvent* event);
    void ChangeOrientation(bool landscape);
    void ChangeDesign(bool separately);
    // Zoom of the view shown: a percentage, or 0 for one that fits the window.
    void SetViewZoom(int zoom);
    // To the next larger (+1) or smaller (-1) step.
    void StepZoom(int direction);

    std::unique_ptr<IFileDialogs> FOwnDialogs;
    IFileDialogs* FDialogs;
    std::unique_ptr<TProfileDB2> FProfileDB;
    std::unique_ptr<TDocumentSession> FSession;
    std::unique_ptr<TProfileDialogs> FProfileDialogs;
    std::unique_ptr<TProfileCommands> FProfileCommands;
    std::unique_ptr<TPaperPrintSetting> FPrinterSetting;
    IPrinterSystem* FPrinterSystem;
    QStackedWidget* FStack;
    TfrmLayout* FLayout;
    TCardView* FCardView;
    TfrmSheet* FSheetView;
    QComboBox* FSheetBox = nullptr;
    TTextControlCommands* FTextCommands = nullptr;
    QSpinBox* FCardBox = nullptr;
    QComboBox* FZoomBox = nullptr;
    QMenu* FRecentMenu = nullptr;
    std::unique_ptr<THistoryMenu> FRecentEntries;
    QActionGroup* FOrientation = nullptr;
    QActionGroup* FDesign = nullptr;
    QAction* FSaveCompressItem = nullptr;
    bool FAdvancedPaper = false;
    int FExportResolution = 0; // index into kExportResolutions
    bool FUpdating = false;
    bool FForwardingKey = false;
};

} // namespace vellum
