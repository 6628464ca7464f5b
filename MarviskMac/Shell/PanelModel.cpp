/*
 * Tracks two panels that can be open at once, the current one and a reading one, and which of them
 * is in front when there is no room for both. openPanel sends a view to one of the two by
 * isReadingPanel, and the toggles build on it. The setters emit only on a real change; setCurrent
 * also calls the source callbacks, so the order of the writes around it matters.
 */
#include "MarviskMac/Shell/PanelModel.h"

#include "MarviskMac/Shell/ObservedValue.h"

namespace mvk {

PanelModel::PanelModel(QObject *parent)
    : QObject(parent)
{
}

void PanelModel::setCurrent(std::optional<PanelView> view)
{
    const std::optional<PanelView> before = m_current;
    assignObserved(this, m_current, view, &PanelModel::currentChanged);
    const bool wasSource = before == PanelView::source;
    const bool isSource = m_current == PanelView::source;
    // The callbacks follow a move into or out of the source panel, not each write. Opening also
    // needs a stored selection, because that is what gets passed on.
    if (wasSource && !isSource) {
        if (onSourceDismissed)
            onSourceDismissed();
    } else if (!wasSource && isSource && m_source) {
        if (onSourceOpened)
            onSourceOpened(*m_source);
    }
}

void PanelModel::setSource(std::optional<SourceSelection> selection)
{
    assignObserved(this, m_source, std::move(selection), &PanelModel::sourceChanged);
}

void PanelModel::setSourceOrigin(std::optional<PanelView> origin)
{
    assignObserved(this, m_sourceOrigin, origin, &PanelModel::sourceOriginChanged);
}

void PanelModel::setRoomForBoth(bool room)
{
    assignObserved(this, m_roomForBoth, room, &PanelModel::roomForBothChanged);
}

void PanelModel::setLastOpened(PanelView view)
{
    assignObserved(this, m_lastOpened, view, &PanelModel::lastOpenedChanged);
}

void PanelModel::setReading(std::optional<PanelView> view)
{
    assignObserved(this, m_reading, view, &PanelModel::readingChanged);
}

void PanelModel::setReadingInFront(bool front)
{
    assignObserved(this, m_readingInFront, front, &PanelModel::readingInFrontChanged);
}

bool PanelModel::isCurrentCovered() const
{
    // Covered means open but hidden behind the other panel. This check and isReadingCovered need
    // opposite values of m_readingInFront, so the two panels are never covered together.
    return m_current && m_reading && m_readingInFront && !m_roomForBoth;
}

bool PanelModel::isReadingCovered() const
{
    return m_reading && m_current && !m_readingInFront && !m_roomForBoth;
}

PanelView PanelModel::backTarget() const
{
    if (m_current == PanelView::source)
        return m_sourceOrigin.value_or(PanelView::overview);
    return PanelView::overview;
}

void PanelModel::openPanel(PanelView view)
{
    if (isReadingPanel(view)) {
        setReading(view);
        setReadingInFront(true);
        return;
    }
    setCurrent(view);
    setLastOpened(view);
    setReadingInFront(false);
}

void PanelModel::togglePanel(PanelView view)
{
    if (isReadingPanel(view)) {
        // A covered panel is open but out of sight, so toggling it brings it to the front instead
        // of closing it. The same holds for the current panel below.
        if (m_reading == view && !isReadingCovered())
            closeReading();
        else
            openPanel(view);
        return;
    }
    if (m_current == view && !isCurrentCovered())
        setCurrent(std::nullopt);
    else
        openPanel(view);
}

void PanelModel::togglePanelColumn()
{
    if (isCurrentCovered()) {
        // Bring the column to the front; the equal write of `current` fires nothing.
        setCurrent(m_current);
        setLastOpened(*m_current);
        setReadingInFront(false);
    } else if (m_current) {
        setCurrent(std::nullopt);
    } else if (m_lastOpened == PanelView::source && !m_source) {
        // Without a selection the source panel has nothing to show, so overview opens in its
        // place.
        openPanel(PanelView::overview);
    } else {
        setCurrent(m_lastOpened);
        setReadingInFront(false);
    }
}

void PanelModel::closeReading()
{
    setReading(std::nullopt);
    setReadingInFront(false);
}

void PanelModel::openSource(const SourceSelection &selection, std::optional<PanelView> origin)
{
    // Read before openPanel changes it. The selection must also be stored before that call, since
    // setCurrent passes m_source to onSourceOpened when the source panel was not yet open.
    const bool sourceWasOpen = m_current == PanelView::source;
    setSource(selection);
    setSourceOrigin(origin);
    openPanel(PanelView::source);
    // The write of an unchanged `current` fires nothing, so tell the new selection here.
    if (sourceWasOpen && onSourceOpened)
        onSourceOpened(selection);
}

void PanelModel::openBackTarget()
{
    openPanel(backTarget());
}

void PanelModel::closePanel()
{
    // Comes before the selection is cleared, so onSourceDismissed and the observers of
    // currentChanged still find it in place.
    setCurrent(std::nullopt);
    setSource(std::nullopt);
    setSourceOrigin(std::nullopt);
    closeReading();
    // Makes the next togglePanelColumn open overview, not the panel closed here.
    setLastOpened(PanelView::overview);
}

} // namespace mvk
