#pragma once
// The paper chooser "用紙の選択": the catalogue's papers by genre, maker and
// group, by name search or from the recently used papers, with the sheet's
// preview, the orientation and the design mode. A document's paper the
// catalogue lacks is offered as a pending user paper and stored into the
// catalogue only when it is chosen. In the advanced mode the "拡張機能..."
// menu maintains the catalogue.

#include "paper/PapersUI.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;

namespace vellum {

class IFileDialogs;
class TExMeishiInfo;
class TExPaperInfo;
class THistoryManager;
class TImagePaperInfo;
class TPaperInfo;
class TPaperPicker;
class TPapersV2;

class TfrmPaperSelect : public QDialog {
public:
    TfrmPaperSelect(TPapersV2& catalogue, bool advanced, QWidget* parent = nullptr);
    ~TfrmPaperSelect() override;

    // Starts from this paper (a document's or the default one).
    void Preselect(const TPaperInfo& paper, bool separately);
    // The document the paper is chosen for: OK asks before cards lose their
    // objects or places. cardHasObjects tells whether card i has any.
    void SetDocument(int cardCount, std::function<bool(int card)> cardHasObjects);

    // The results on OK: a copy of the chosen paper in the chosen orientation,
    // its extra records (none when it has none) and the design mode.
    std::unique_ptr<TPaperInfo> Paper() const;
    std::unique_ptr<TExPaperInfo> ExtraInfo() const;
    std::unique_ptr<TExMeishiInfo> CardInfo() const;
    bool SeparatelyDesign() const { return FSeparately; }

    // The group export asks for its file here; without, the dialog's own.
    void SetFileDialogs(IFileDialogs* dialogs) { FDialogs = dialogs; }
    // Adds (adding) or edits a user paper starting from base and stores it;
    // returns the stored paper's name, empty when cancelled. Until one is
    // set, "新規登録" and "用紙編集" stay disabled.
    using TPaperEditor = std::function<QString(TPapersV2& catalogue, const TPaperInfo& base, bool adding)>;
    void SetPaperEditor(TPaperEditor editor);
    // Where the preview takes a paper's pre-printed design; the catalogue's
    // "PaperImages" unless set.
    using TDesignSource = std::function<std::unique_ptr<TImagePaperInfo>(const QString& paperName)>;
    void SetDesignSource(TDesignSource source);
    TPaperPicker* Preview() const { return FPreview; }

    // Asks, then removes the selected paper from the catalogue.
    void DeleteSelected();

    // The name of the selected row, empty when none.
    QString SelectedName() const;
    QTreeWidget& List() const { return *FList; }
    const TPapersUI& Model() const { return FModel; }
    // Shows the papers whose names hold the key.
    void Find(const QString& key);

    void accept() override;

private:
    void Rebuild();
    // Fills the maker and group boxes for the genre, keeping choices still offered.
    void FillChoices();
    void ShowRows(const std::vector<int>& entries);
    void ShowFiltered();
    void SelectEntry(int entry);
    void SelectionChanged();
    void UpdatePreview();
    void SortBy(int column);
    void UpdateButtons();
    // The paper chosen by the editor joins or changes the list.
    void EditPaper(bool adding);
    // The catalogue maintenance commands of the "拡張機能..." menu.
    void BuildMaintenanceMenu(QMenu& menu);
    // Runs a command that changes the catalogue; a failure is shown. With
    // question, No stops it. With refresh, the model and list are rebuilt.
    void Maintain(const QString& question, bool refresh, const std::function<void()>& command);
    // The model, the choices and the list again, the selected paper kept when still there.
    void Refresh(const QString& keepName, const QString& keepGroup);
    void EditGroups();
    void EditMakers();
    void EditPurposes();
    void EditPaperOrder();
    void ExportGroups();
    std::vector<QImage> DesignPictures(const TPaperInfo& paper) const;
    const TPaperInfoUI* SelectedEntry() const;
    int Genre() const;

    TPapersV2& FCatalogue;
    bool FAdvanced;
    TPapersUI FModel;
    std::unique_ptr<TPaperInfo> FPending;
    QString FPendingPrefix;
    std::unique_ptr<THistoryManager> FUsedPapers;
    std::unique_ptr<THistoryManager> FFindHistory;
    int FCardCount = 0;
    std::function<bool(int)> FCardHasObjects;
    bool FSeparately = false;
    int FSortColumn = -1;
    IFileDialogs* FDialogs = nullptr;
    std::unique_ptr<IFileDialogs> FOwnDialogs;
    TPaperEditor FPaperEditor;
    TDesignSource FDesignSource;

    QComboBox* FGenre;
    QComboBox* FMaker;
    QComboBox* FGroup;
    QComboBox* FFind;
    QPushButton* FFindButton;
    QTreeWidget* FList;
    QVBoxLayout* FPreviewBox;
    TPaperPicker* FPreview = nullptr;
    std::unique_ptr<TPaperInfo> FPreviewPaper;
    QRadioButton* FPortrait;
    QRadioButton* FLandscape;
    QRadioButton* FSame;
    QRadioButton* FSeparate;
    QLabel* FMemo;
    QCheckBox* FDefault;
    QPushButton* FAdd;
    QPushButton* FEdit;
    QPushButton* FDelete;
    QPushButton* FUpdates;
    QPushButton* FOk;
};

} // namespace vellum
