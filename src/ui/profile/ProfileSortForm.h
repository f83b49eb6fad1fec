#pragma once
// "プロフィール情報の並べかえ": the key field and the direction of a sort.

#include "commands/ProfileManager.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace vellum {

class TfrmProfileSort : public QDialog {
public:
    explicit TfrmProfileSort(const TProfileManager::TSortChoice& choice, QWidget* parent = nullptr);

    TProfileManager::TSortChoice Choice() const;
    QComboBox& KeyBox() const { return *FKey; }
    QRadioButton& DescendingButton() const { return *FDescending; }

private:
    QComboBox* FKey;
    QRadioButton* FDescending;
};

} // namespace vellum
