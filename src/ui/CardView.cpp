/*
 * Shows one card on a draw site view inside a scroll area and keeps the standard edit actions
 * aimed at that site. Site broadcasts, cleared ghosts and triggered actions all go through
 * ScheduleUpdate, which folds them into one UpdateEditActions on the next turn of the event loop.
 * ShowCard replaces the site along with its undo steps; Commit saves the site's objects into the
 * document and clears those steps.
 */
#include "ui/CardView.h"

#include "base/Broadcaster.h"
#include "commands/CardImage.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/GhostList.h"
#include "editing/StandardEditDSA.h"
#include "paper/PaperInfo.h"
#include "ui/DrawSiteView.h"

#include <QPalette>
#include <QTimer>

namespace vellum {

TCardView::TCardView(QWidget* parent)
    : QScrollArea(parent),
      FSiteListener(std::make_unique<TListener>([this](TPersistent*, const TGUID&) { ScheduleUpdate(); })) {
    setObjectName(QStringLiteral("frmLayout"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(false);
    ActionList().Clear();
    ActionList().SetAllowRepeat(false);
    // The actions ask for the site each time, so they follow the card being shown and get null
    // when there is none.
    FEditActions = CreateStandardEditActions(this, [this] { return Site(); });
    for (TStandardEditDSA* action : FEditActions) {
        // Text boxes elsewhere in the window keep their own shortcuts.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this] { ScheduleUpdate(); });
    }
    UpdateEditActions();
}

TCardView::~TCardView() {
    // The steps refer to this view's card; none outlives it.
    ActionList().Clear();
}

TDrawSite* TCardView::Site() const { return FView ? &FView->Site() : nullptr; }

QAction* TCardView::EditAction(const QString& name) const {
    for (TStandardEditDSA* action : FEditActions)
        if (action->objectName() == name) return action;
    return nullptr;
}

void TCardView::UpdateEditActions() {
    FUpdatePending = false;
    for (TStandardEditDSA* action : FEditActions) action->UpdateTarget();
}

void TCardView::ScheduleUpdate() {
    if (FUpdatePending) return;
    FUpdatePending = true;
    // A direct UpdateEditActions before the timer fires clears the flag, and the timer then does
    // nothing.
    QTimer::singleShot(0, this, [this] {
        if (FUpdatePending) UpdateEditActions();
    });
}

void TCardView::ShowCard(TLabelData& document, int card) {
    // The ghosts and undo steps belong to the card being replaced.
    GhostList().Clear();
    ActionList().Clear();
    if (!document.Paper()) {
        // Before the first document has its paper there is nothing to show.
        delete takeWidget();
        FView = nullptr;
        FCard = -1;
        UpdateEditActions();
        return;
    }
    auto* view = new TDrawSiteView;
    TDrawSite& site = view->Site();
    site.SetDeviceDPI(logicalDpiY());
    site.Scaler().SetScale(FZoom);
    LoadCardOnSite(document, card, site);
    // Loading the card does not count as an edit.
    site.SetModified(false);
    FSiteListener->Attach(&site.Broadcaster());
    site.OnClearGhost = [this](TDrawSite*) { ScheduleUpdate(); };
    // The old view goes only after the new site is ready; FView then points at the view being
    // shown.
    delete takeWidget();
    FView = view;
    FCard = card;
    setWidget(view);
    view->show();
    UpdateEditActions();
}

void TCardView::Commit(TLabelData& document) {
    TDrawSite* site = Site();
    // There is nothing to write without a site, a change or a card.
    if (!site || !site->Modified() || FCard < 0) return;
    TDOList objects;
    site->AllObjects(objects);
    document.SaveCard(FCard, objects);
    site->SetModified(false);
    // The document holds the card now; undo does not reach back past it.
    ActionList().Clear();
    UpdateEditActions();
}

bool TCardView::Modified() const {
    const TDrawSite* site = Site();
    return site && site->Modified();
}

void TCardView::SetZoom(int percent) {
    // The zoom is kept even with no site, so the next ShowCard uses it.
    FZoom = percent;
    if (TDrawSite* site = Site()) site->Scaler().SetScale(percent);
}

} // namespace vellum
