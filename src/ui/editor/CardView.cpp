/*
 * Shows one card on a fresh TDrawSiteView inside the scroll area; when the card cannot be read, it
 * shows a label with an unreadable picture instead. ShowCard clears the ghost and undo lists and
 * builds the site. Edits stay on the site until Commit writes them to the document, leaving out
 * the objects IsForeignObject claims. Site notifications, action triggers and ghost clearing all
 * go through ScheduleUpdate, which folds them into one UpdateEditActions call. A zoom of 0 means
 * fit, and each resize recomputes it.
 */
#include "ui/editor/CardView.h"

#include "base/Broadcaster.h"
#include "base/Exceptions.h"
#include "commands/CardImage.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/GhostList.h"
#include "editing/LayoutMetrics.h"
#include "editing/StandardEditDSA.h"
#include "paper/PaperInfo.h"
#include "ui/editor/DrawSiteView.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QWheelEvent>

#include <QTimer>
#include <algorithm>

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
    // The actions get a getter rather than a site, so they can reach whichever site is shown
    // later.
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
    // The site goes with the widgets after this view's members.
    if (TDrawSite* site = Site()) {
        site->OnModifyChanged = nullptr;
        site->OnClearGhost = nullptr;
    }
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
    // Cleared first, so a timer already queued by ScheduleUpdate finds nothing to do.
    FUpdatePending = false;
    for (TStandardEditDSA* action : FEditActions) action->UpdateTarget();
    if (OnEdited) OnEdited();
}

void TCardView::ScheduleUpdate() {
    if (FUpdatePending) return;
    FUpdatePending = true;
    // With this view as context, the call is dropped if the view is destroyed first; several
    // requests in one turn of the event loop give a single update.
    QTimer::singleShot(0, this, [this] {
        if (FUpdatePending) UpdateEditActions();
    });
}

void TCardView::ShowCard(TLabelData& document, int card) {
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
    // The old widget stays until the new card has loaded, and is replaced in either branch below.
    auto* view = new TDrawSiteView;
    TDrawSite& site = view->Site();
    site.SetDeviceDPI(logicalDpiY());
    site.Scaler().SetScale(FZoom ? FZoom : 100);
    try {
        LoadCardOnSite(document, card, site);
        // The fitting zoom needs the card's logical size, which is known only after loading.
        if (FZoom == 0) site.Scaler().SetScale(FitViewZoom(site.LogWidth(), site.LogHeight()));
    } catch (const EReadError& error) {
        // Shown as unreadable, and with no site nothing is ever saved over
        // the card's stored bytes.
        delete view;
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("lblUnreadable"));
        const QSize atFull = CardPixelSize(document, card, 100, 254);
        label->setPixmap(QPixmap::fromImage(UnreadableCardImage(
            CardPixelSize(document, card, FZoom ? FZoom : FitViewZoom(atFull.width(), atFull.height()),
                          logicalDpiY()))));
        label->setToolTip(error.Message());
        label->adjustSize();
        delete takeWidget();
        FView = nullptr;
        // Card() still names this card, while Site() stays null, so Commit does nothing for it.
        FCard = card;
        setWidget(label);
        label->show();
        return;
    }
    // What loading put on the site does not count as an edit.
    site.SetModified(false);
    FSiteListener->Attach(&site.Broadcaster());
    site.OnClearGhost = [this](TDrawSite*) { ScheduleUpdate(); };
    site.OnModifyChanged = [this](TDrawSite*) {
        if (OnEdited) OnEdited();
    };
    delete takeWidget();
    FView = view;
    FCard = card;
    setWidget(view);
    view->show();
    UpdateEditActions();
    // Called last, with the site in place, so the editor can set it up.
    if (OnCardShown) OnCardShown(document);
}

void TCardView::Commit(TLabelData& document) {
    TDrawSite* site = Site();
    // Nothing is written when there is no site, the site is unchanged, or there is no card.
    if (!site || !site->Modified() || FCard < 0) return;
    TDOList objects;
    site->AllObjects(objects);
    if (IsForeignObject)
        for (int i = objects.Count() - 1; i >= 0; --i)
            if (IsForeignObject(*objects.Items(i))) objects.Remove(objects.Items(i));
    document.SaveCard(FCard, objects);
    // Unmodified again, so a second Commit writes nothing.
    site->SetModified(false);
    if (OnEdited) OnEdited();
    // The document holds the card now; undo does not reach back past it.
    ActionList().Clear();
    UpdateEditActions();
}

bool TCardView::Modified() const {
    const TDrawSite* site = Site();
    return site && site->Modified();
}

void TCardView::SetZoom(int percent) {
    FZoom = percent;
    // The fitted card needs no scrolling.
    const Qt::ScrollBarPolicy bars = percent ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
    if (TDrawSite* site = Site())
        site->Scaler().SetScale(percent ? percent : FitViewZoom(site->LogWidth(), site->LogHeight()));
}

int TCardView::EffectiveZoom() const {
    // In fit mode the scaler holds the computed zoom, not 0; with no site the result is the chosen
    // zoom, or 100.
    if (const TDrawSite* site = Site()) return site->Scaler().Scale();
    return FZoom ? FZoom : 100;
}

int TCardView::FitViewZoom(int logWidth, int logHeight) const {
    // A margin of 16 pixels stays around the card.
    return std::clamp(FitZoom(viewport()->width() - 32, viewport()->height() - 32, logWidth, logHeight,
                              logicalDpiY()),
                      10, 800);
}

void TCardView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Only the fitting zoom follows the viewport's size.
    if (FZoom == 0) SetZoom(0);
}

void TCardView::mousePressEvent(QMouseEvent* event) {
    QScrollArea::mousePressEvent(event);
    TDrawSite* site = Site();
    // A press made while GhostList reports active changes nothing here.
    if (!site || GhostList().Active()) return;
    site->SelectAll(false);
    site->RefreshHandles();
    // The card's keys (paste, undo) still work after a click beside it.
    FView->setFocus(Qt::MouseFocusReason);
    UpdateEditActions();
}

void TCardView::contextMenuEvent(QContextMenuEvent* event) {
    // Applies only while a card is on a site; otherwise the scroll area handles the event.
    if (OnContextMenu && Site()) {
        OnContextMenu(event->globalPos());
        event->accept();
        return;
    }
    QScrollArea::contextMenuEvent(event);
}

void TCardView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && OnZoomStep) {
        if (const int dy = event->angleDelta().y(); dy != 0) OnZoomStep(dy > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

} // namespace vellum
