#pragma once
// "プロフィール情報の検索" and "プロフィール情報の置換": the key field, the
// text, and the search direction or the replacement.

#include "commands/ProfileManager.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vellum {

class TfrmProfileFind : public QDialog {
public:
    explicit TfrmProfileFind(const TProfileManager::TSearchChoice& choice, QWidget* parent = nullptr);
    explicit TfrmProfileFind(const TProfileManager::TReplaceChoice& choice, QWidget* parent = nullptr);

    TProfileManager::TSearchChoice SearchChoice() const;
    TProfileManager::TReplaceChoice ReplaceChoice() const;

    QComboBox& KeyBox() const { return *FKey; }
    QLineEdit& TextBox() const { return *FText; }
    // Null when searching.
    QLineEdit* ReplacementBox() const { return FReplacement; }
    // Null when replacing.
    QRadioButton* UpButton() const { return FUp; }

private:
    TfrmProfileFind(bool replace, QWidget* parent);

    QComboBox* FKey;
    QLineEdit* FText;
    QLineEdit* FReplacement = nullptr;
    QRadioButton* FUp = nullptr;
};

} // namespace vellum
