#pragma once
// The position dialog of the sheet copy and move commands: the sheets in
// order, one entry of which the user moves up and down to where the sheet
// should go.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace vellum {

class TfrmSheetPos : public QDialog {
public:
    // entry: the index in names of the entry that moves.
    TfrmSheetPos(const QString& caption, const QString& guidance, const QStringList& names, int entry,
                 QWidget* parent = nullptr);

    // Where the entry stands now.
    int Position() const { return FPosition; }
    void MoveEntry(int delta);
    QStringList Names() const;

    // The copy dialog: the sheets and "複写したﾗﾍﾞﾙｼｰﾄ" at the end; -1 when cancelled.
    static int AskCopyPosition(const QStringList& names, QWidget* parent);
    // The move dialog with the current sheet's entry; -1 when cancelled.
    static int AskMovePosition(const QStringList& names, int current, QWidget* parent);

private:
    void UpdateButtons();

    QListWidget* FList;
    QPushButton* FUp;
    QPushButton* FDown;
    int FPosition;
};

} // namespace vellum
