#pragma once
// The paper chooser "用紙の選択": the catalogue's papers by genre, maker and
// group, by name search or from the recently used papers, with the sheet's
// preview, the orientation and the design mode. A document's paper the
// catalogue lacks is offered as a pending user paper and stored into the
// catalogue only when it is chosen.

#include "paper/PapersUI.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QVBoxLayout;

namespace vellum {

class TExMeishiInfo;
class TExPaperInfo;
class THistoryManager;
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
    QPushButton* FOk;
};

} // namespace vellum
