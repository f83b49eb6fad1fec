/*
 * Serves the profile grid straight from the database: the count is taken at construction and on
 * Refresh, and each row's values are read through ReadHeader on first draw and kept in a QCache
 * keyed by position. A drag carries only the source row number. A drop hands both rows, 1-based,
 * to OnDrag and returns false, so the view never moves rows itself; the change comes back later
 * through Refresh or RefreshRow. Hold stops new reads while another thread uses the database.
 */
#include "commands/ProfileGridModel.h"

#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"

#include <QMimeData>

namespace vellum {
namespace {

// This is the only format a drag produces and the only one a drop accepts.
const QString kRowMime = QStringLiteral("application/x-vellum-profile-row");

} // namespace

TProfileGridModel::TProfileGridModel(TProfileDB2& db, QObject* parent)
    : QAbstractTableModel(parent), FDB(db), FCount(db.Count()), FRows(kCachedRows) {}

int TProfileGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FCount; }

int TProfileGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kProfileFieldCount;
}

const QStringList& TProfileGridModel::Values(int position) const {
    if (const QStringList* cached = FRows.object(position)) return *cached;
    // While held, an uncached row gets this shared empty list and nothing is put in the cache, so
    // the row is read on a later draw once the hold ends.
    static const QStringList kHeldRow;
    if (FHeld) return kHeldRow;
    auto values = std::make_unique<QStringList>();
    try {
        TProfileInfo2 record;
        FDB.ReadHeader(position, record);
        *values = record.Values();
    } catch (const std::exception&) {
        // A record that cannot be read shows empty; the editor reports it.
    }
    // QCache owns the list once inserted, and release empties the unique_ptr, so the raw pointer
    // is taken first.
    const QStringList* kept = values.get();
    FRows.insert(position, values.release());
    return *kept;
}

QVariant TProfileGridModel::data(const QModelIndex& index, int role) const {
    // FCount changes only in Refresh, so rows past it return nothing even if the database has
    // grown meanwhile.
    if (!index.isValid() || index.row() >= FCount) return {};
    // QStringList::value gives an empty string for a column past the end of a short or unread
    // record.
    if (role == Qt::DisplayRole) return Values(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == kMergeMarkField ? Qt::Alignment(Qt::AlignCenter)
                                                     : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant TProfileGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return ProfileFieldNames().value(section);
    // The vertical header numbers rows from 1: section 0 shows 1.
    return section + 1;
}

Qt::ItemFlags TProfileGridModel::flags(const QModelIndex& index) const {
    // An invalid index is the empty area outside the rows, which still accepts drops.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TProfileGridModel::supportedDropActions() const { return Qt::CopyAction; }

Qt::DropActions TProfileGridModel::supportedDragActions() const { return Qt::CopyAction; }

QStringList TProfileGridModel::mimeTypes() const { return {kRowMime}; }

QMimeData* TProfileGridModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    // Only the first index's row travels, as decimal text: row 5 becomes "5".
    data->setData(kRowMime, QByteArray::number(indexes.first().row()));
    return data;
}

bool TProfileGridModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) {
    if (!data || !data->hasFormat(kRowMime) || FCount == 0) return false;
    bool ok = false;
    const int from = data->data(kRowMime).toInt(&ok);
    if (!ok || from < 0 || from >= FCount) return false;
    // Onto a row, or between rows; below the last row means the last.
    int to = parent.isValid() ? parent.row() : row;
    // If the drop lands outside the rows, it counts as the last row: with 10 rows, a row of -1 or
    // 10 becomes 9.
    if (to < 0 || to >= FCount) to = FCount - 1;
    // The rows are made 1-based for OnDrag: dragging row 2 onto row 5 calls OnDrag(3, 6).
    if (to != from && OnDrag) OnDrag(from + 1, to + 1);
    // The move, if any, was made through the database and announced by a refresh.
    return false;
}

void TProfileGridModel::Refresh() {
    beginResetModel();
    // The cache is emptied because every position may now hold another record.
    FRows.clear();
    FCount = FDB.Count();
    endResetModel();
}

void TProfileGridModel::RefreshRow(int position) {
    // If the count differs, positions have shifted, so one row's refresh is not enough.
    if (FDB.Count() != FCount) {
        Refresh();
        return;
    }
    // The row leaves the cache even when out of range, so any later draw rereads it.
    FRows.remove(position);
    if (position >= 0 && position < FCount)
        Q_EMIT dataChanged(index(position, 0), index(position, kProfileFieldCount - 1), {Qt::DisplayRole});
}

} // namespace vellum
