#pragma once
// The profile grid's rows read from the database as they are drawn, never a
// copy of it: row r is position r, column c field c, the vertical header the
// 1-based row number. Recently drawn rows are kept so scrolling reads each
// record once.

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include <functional>

namespace vellum {

class TProfileDB2;

class TProfileGridModel : public QAbstractTableModel {
public:
    static constexpr int kCachedRows = 1024;

    explicit TProfileGridModel(TProfileDB2& db, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row drags: the dragged row travels in the data; a drop asks OnDrag
    // and never lets the view move rows itself.
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // 1-based rows, as the grid numbers them.
    std::function<void(int fromRow, int toRow)> OnDrag;

    // The database changed as a whole (count, order).
    void Refresh();
    // One position was rewritten.
    void RefreshRow(int position);
    // While held, the database is in use on another thread: rows not kept
    // show empty until Refresh.
    void Hold(bool held) { FHeld = held; }

private:
    // The values of a position; empty when the record cannot be read.
    const QStringList& Values(int position) const;

    TProfileDB2& FDB;
    int FCount = 0;
    bool FHeld = false;
    mutable QCache<int, QStringList> FRows;
};

} // namespace vellum
