#pragma once
// The library page of the template window ("イラスト"): the shipped templates
// by orientation, genre and sub-genre, as thumbnails of the cards that fit
// the current face.

#include "document/TemplateList.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace vellum {

class TTemplateThumbs;

class TfrmTemplateBrowser : public QWidget {
public:
    explicit TfrmTemplateBrowser(QWidget* parent = nullptr);

    // Lists the library for a face: its purpose ("Meishi" when none) and rectangle.
    void Open(const QString& purpose, const TRect& face);
    // False when the library index was not found (the page says so).
    bool IndexFound() const { return FFound; }
    TTemplateThumbs& Thumbs() const { return *FThumbs; }
    const TTemplateIndex& Index() const { return FIndex; }
    QComboBox& Orientation() const { return *FOrientation; }
    QComboBox& Genre() const { return *FGenre; }
    QComboBox& SubGenre() const { return *FSubGenre; }
    // Heard whenever the chosen thumbnail changes.
    std::function<void()> OnSelectionChanged;

private:
    bool Landscape() const;
    void FillGenres();
    void FillSubGenres();
    void ListFolder();
    void Remember();

    TTemplateIndex FIndex;
    QString FPurpose;
    TRect FFace;
    bool FFound = false;
    bool FRestoring = false;
    QStackedWidget* FPages;
    QLabel* FMissing;
    QComboBox* FOrientation;
    QComboBox* FGenre;
    QComboBox* FSubGenre;
    QLabel* FSubGenreLabel;
    QComboBox* FSize;
    TTemplateThumbs* FThumbs;
};

} // namespace vellum
