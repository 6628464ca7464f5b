#pragma once
// Which column panel and which reading panel are open, which stands in front when the
// window has no room for both, and the citation selection of the source panel. Views
// change it through its operations; it holds no other state.
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Shell/SourceSelection.h"

#include <QObject>

#include <functional>
#include <optional>

namespace mvk {

class PanelModel : public QObject
{
    Q_OBJECT
public:
    explicit PanelModel(QObject *parent = nullptr);

    std::optional<PanelView> current() const { return m_current; }
    PanelView lastOpened() const { return m_lastOpened; }
    const std::optional<SourceSelection> &source() const { return m_source; }
    std::optional<PanelView> sourceOrigin() const { return m_sourceOrigin; }
    std::optional<PanelView> reading() const { return m_reading; }
    bool readingInFront() const { return m_readingInFront; }
    bool roomForBoth() const { return m_roomForBoth; }

    // Plain writes for the workspace window (its column close sets current, source and
    // origin to none; it alone writes roomForBoth). Every write of `current` runs the
    // source callbacks' rule, an equal write included.
    void setCurrent(std::optional<PanelView> view);
    void setSource(std::optional<SourceSelection> selection);
    void setSourceOrigin(std::optional<PanelView> origin);
    void setRoomForBoth(bool room);

    // The column panel is open but hidden behind the reading panel, and the reverse.
    bool isCurrentCovered() const;
    bool isReadingCovered() const;
    // Where the column's Back leads: the source panel's origin, otherwise the overview.
    PanelView backTarget() const;

    void openPanel(PanelView view);
    void togglePanel(PanelView view);
    void togglePanelColumn();
    void closeReading();
    void openSource(const SourceSelection &selection, std::optional<PanelView> origin);
    void openBackTarget();
    void closePanel();

    // Installed by the root model; told when the source panel becomes, or stops being,
    // the open column panel.
    std::function<void(const SourceSelection &)> onSourceOpened;
    std::function<void()> onSourceDismissed;

Q_SIGNALS:
    void currentChanged();
    void lastOpenedChanged();
    void sourceChanged();
    void sourceOriginChanged();
    void readingChanged();
    void readingInFrontChanged();
    void roomForBothChanged();

private:
    void setLastOpened(PanelView view);
    void setReading(std::optional<PanelView> view);
    void setReadingInFront(bool front);

    std::optional<PanelView> m_current;
    PanelView m_lastOpened = PanelView::overview;
    std::optional<SourceSelection> m_source;
    std::optional<PanelView> m_sourceOrigin;
    std::optional<PanelView> m_reading;
    bool m_readingInFront = false;
    bool m_roomForBoth = true;
};

} // namespace mvk
