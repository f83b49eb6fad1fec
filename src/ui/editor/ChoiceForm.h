#pragma once
// A small dialog that offers one choice out of a list of radio buttons:
// the position dialog ("位置合わせ") and the align dialog ("位置揃え").

#include <QDialog>
#include <QStringList>

class QButtonGroup;

namespace vellum {

class TfrmChoice : public QDialog {
public:
    TfrmChoice(const QString& title, const QStringList& choices, QWidget* parent = nullptr);

    int Choice() const;
    void SetChoice(int index);
    // Asks with choice preselected; the answer goes into choice. False on cancel.
    static bool Execute(const QString& title, const QStringList& choices, int& choice, QWidget* parent);

    // The choices of the two dialogs, in mode order.
    static QStringList PositionChoices();
    static QStringList AlignChoices();

private:
    QButtonGroup* FGroup;
};

} // namespace vellum
