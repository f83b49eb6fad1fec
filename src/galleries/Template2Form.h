#pragma once
// The template window "テンプレートの選択": the shipped library ("イラスト")
// and the user's own documents ("ファイル"). OK hands back the chosen card.

#include "base/Numerics.h"
#include "document/TemplateList.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace vellum {

class TfrmLabelDataBrowser;
class TfrmTemplateBrowser;

class TfrmTemplate2 : public QDialog {
public:
    explicit TfrmTemplate2(QWidget* parent = nullptr);

    // Lists both pages for the face: its purpose and its rectangle.
    void Open(const QString& purpose, const TRect& face);
    // The candidate chosen on the active page; valid after OK.
    const TTemplateInfo& Chosen() const { return FChosen; }
    TfrmTemplateBrowser& Library() const { return *FLibrary; }
    TfrmLabelDataBrowser& Documents() const { return *FDocuments; }
    QTabWidget& Pages() const { return *FPages; }

    void accept() override;

private:
    const TTemplateInfo* Selected() const;
    void UpdateOk();

    QTabWidget* FPages;
    TfrmTemplateBrowser* FLibrary;
    TfrmLabelDataBrowser* FDocuments;
    QPushButton* FOk;
    TTemplateInfo FChosen;
};

} // namespace vellum
