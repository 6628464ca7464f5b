#pragma once
// The panel of the opened source: one block per selected citation (marker and name, where
// it points, the excerpt, and an action). The citation the cited-page model is showing
// embeds the cited page; other resolvable ones offer "Show the page", web ones "Open in
// browser". It follows the panel model's source and the cited-page model itself.
#include "MarviskMac/Shell/SourceSelection.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace mvk {

class CitedPageModelBase;
class PanelModel;

// "3", "EK:4", or none without a number.
std::optional<QString> citationMarker(const AgentRuntimeCitation &citation);
// The excerpt box's text: the trimmed excerpt (of a web citation, its plain text); none when blank.
std::optional<QString> excerptText(const AgentRuntimeCitation &citation);

class SourcePanel : public QWidget
{
    Q_OBJECT
public:
    // What one citation's block shows.
    struct Block
    {
        std::optional<QString> marker;
        QString name;
        std::optional<QString> where;
        bool whereSelectable = true;
        std::optional<QString> excerpt;
        bool isActive = false;
        bool canShowPage = false;
        std::optional<QUrl> webURL;
        bool operator==(const Block &) const = default;
    };
    static QList<Block> blocks(const std::optional<SourceSelection> &selection, const CitedPageModelBase *citedPage);

    // `citedPage` may be null: no citation is then active and none offers its page.
    SourcePanel(PanelModel *panel, CitedPageModelBase *citedPage, QWidget *parent = nullptr);

    void setOpenURL(std::function<void(const QUrl &)> open) { m_openURL = std::move(open); }
    const QList<Block> &shownBlocks() const { return m_blocks; }

private:
    void refresh();
    QWidget *makeBlock(const Block &block, int position);

    QPointer<PanelModel> m_panel;
    QPointer<CitedPageModelBase> m_citedPage;
    std::function<void(const QUrl &)> m_openURL;
    QVBoxLayout *m_stack = nullptr;
    QList<Block> m_blocks;
    bool m_built = false;
};

} // namespace mvk
