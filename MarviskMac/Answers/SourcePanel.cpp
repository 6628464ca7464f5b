/*
 * Shows the citations of the opened source as a column of blocks. Data flows one way: `blocks`
 * turns the selection and the cited-page model's state into plain values, `refresh` compares them
 * with the list on screen, and `makeBlock` builds widgets from them when they differ. Signals from
 * either model lead back to `refresh`, so the page button only calls the model and leaves the
 * redraw to those signals. A block's index equals its citation's index in the selection, and the
 * page button relies on that.
 */
#include "MarviskMac/Answers/SourcePanel.h"

#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Shell/CitedPageModelBase.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Answers/AnswerWidgets.h"
#include "MarviskMac/Markdown/MarkdownTextView.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace mvk {

namespace {

const QString kWeb = QStringLiteral("web");

} // namespace

std::optional<QString> citationMarker(const AgentRuntimeCitation &citation)
{
    if (!citation.number)
        return std::nullopt;
    const QString number = QString::number(*citation.number);
    return citation.citationType == QLatin1String("extracted_knowledge") ? QStringLiteral("EK:") + number : number;
}

std::optional<QString> excerptText(const AgentRuntimeCitation &citation)
{
    if (!citation.excerpt)
        return std::nullopt;
    const QString trimmed = citation.excerpt->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The fields of a web excerpt go through a further conversion to plain text; other excerpts
    // are shown as they came, apart from the trimming.
    if (citation.citationType == kWeb)
        return AnswerCitations::plainExcerptText(trimmed);
    return trimmed;
}

// Touches no widgets, so the result can be compared as values. No selection gives an empty list;
// otherwise one block comes out per citation, in order, even when the citation lacks most of its
// details.
QList<SourcePanel::Block> SourcePanel::blocks(const std::optional<SourceSelection> &selection,
                                              const CitedPageModelBase *citedPage)
{
    QList<Block> out;
    if (!selection)
        return out;
    // The model's index counts within its own selection, so it is used only when that selection
    // equals this one. Otherwise `active` stays empty, which is unequal to each `i` below, and no
    // block is active.
    std::optional<int> active;
    if (citedPage && citedPage->selection() == selection)
        active = citedPage->activeIndex();
    for (int i = 0; i < selection->citations.size(); ++i) {
        const AgentRuntimeCitation &c = selection->citations[i];
        const bool web = c.citationType == kWeb;
        Block b;
        b.marker = citationMarker(c);
        b.isActive = active == i;
        // An active block embeds the page already, so it offers no button for it.
        b.canShowPage = citedPage && !b.isActive && isResolvableCitation(c);
        if (web) {
            b.name = AnswerCitations::sourceTitle({c});
            b.where = AnswerCitations::displayHost(c);
            b.whereSelectable = false;
            b.webURL = c.webURL();
        } else {
            // A missing file name and a blank one both end up empty here and show as "Source".
            const QString file = c.fileName.value_or(QString()).trimmed();
            b.name = file.isEmpty() ? QStringLiteral("Source") : file;
            std::optional<QString> label;
            // The active block takes the label the model resolved, but only once the model shows a
            // page. Until then it uses the citation's own page number like the other blocks, such
            // as "Page 4" for 4.
            if (b.isActive && citedPage->showsPage())
                label = citedPage->resolvedPageLabel();
            else if (c.page)
                label = QStringLiteral("Page ") + QString::number(*c.page);
            const QStringList parts = AnswerCitations::sourceDetailParts(label, c.section);
            if (!parts.isEmpty())
                b.where = parts.join(QStringLiteral(" \u00B7 "));
        }
        b.excerpt = excerptText(c);
        out.append(b);
    }
    return out;
}

SourcePanel::SourcePanel(PanelModel *panel, CitedPageModelBase *citedPage, QWidget *parent)
    : QWidget(parent), m_panel(panel), m_citedPage(citedPage),
      m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("source-panel"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(18);
    if (m_panel)
        connect(m_panel, &PanelModel::sourceChanged, this, &SourcePanel::refresh);
    if (m_citedPage) {
        // Each of these signals can change a block: the selection and index decide which one is
        // active, the other two decide its page label.
        for (auto signal : {&CitedPageModelBase::selectionChanged, &CitedPageModelBase::activeIndexChanged,
                            &CitedPageModelBase::showsPageChanged, &CitedPageModelBase::resolvedPageLabelChanged})
            connect(m_citedPage, signal, this, &SourcePanel::refresh);
    }
    refresh();
}

void SourcePanel::refresh()
{
    // The guarded pointer becomes null when the panel model is destroyed, which then reads the
    // same as nothing selected.
    const std::optional<SourceSelection> selection = m_panel ? m_panel->source() : std::nullopt;
    QList<Block> next = blocks(selection, m_citedPage);
    // Rebuilt only when what the blocks show changed, so the cited page keeps its state.
    if (m_built && next == m_blocks)
        return;
    // Without this flag, a first call with nothing selected would compare two empty lists, find
    // them equal and return before the hint text was added.
    m_built = true;
    m_blocks = std::move(next);
    // Empties the column, including the stretch at its end. That item has no widget, so its first
    // delete gets null and does nothing.
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_blocks.isEmpty()) {
        QLabel *empty = answerLabel(QStringLiteral("Select a source number or chip in an answer to see it here."),
                              MacTheme::font(ThemeFont::caption), ThemeColor::textMuted, this);
        empty->setObjectName(QStringLiteral("source-panel-empty"));
        m_stack->addWidget(empty);
    } else {
        for (int i = 0; i < m_blocks.size(); ++i)
            m_stack->addWidget(makeBlock(m_blocks[i], i));
    }
    // Takes up the spare height, so the blocks stay together at the top.
    m_stack->addStretch(1);
}

QWidget *SourcePanel::makeBlock(const Block &block, int position)
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("source-block"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    if (block.marker) {
        QFont font = MacTheme::font(ThemeFont::body);
        font.setWeight(QFont::DemiBold);
        QLabel *marker
            = answerLabel(QLatin1Char('[') + *block.marker + QLatin1Char(']'), font, ThemeColor::accentStrong, box);
        marker->setWordWrap(false);
        marker->setObjectName(QStringLiteral("source-marker"));
        title->addWidget(marker, 0, Qt::AlignTop);
    }
    QLabel *name = answerLabel(block.name, MacTheme::font(ThemeFont::bodyMedium), ThemeColor::text, box, true);
    name->setObjectName(QStringLiteral("source-name"));
    title->addWidget(name, 1, Qt::AlignTop);
    layout->addLayout(title);

    if (block.where) {
        QLabel *where = answerLabel(*block.where, MacTheme::font(ThemeFont::caption), ThemeColor::textSecondary, box,
                              block.whereSelectable);
        where->setObjectName(QStringLiteral("source-where"));
        layout->addWidget(where);
    }
    if (block.excerpt) {
        auto *excerptBox = new RoundedBox(10, ThemeColor::surfaceLight, std::nullopt, box);
        auto *inner = new QVBoxLayout(excerptBox);
        inner->setContentsMargins(12, 10, 12, 10);
        // A label cannot space its lines: a read-only text view shows the excerpt as plain text.
        auto *excerpt = new MarkdownTextView(excerptBox);
        excerpt->setObjectName(QStringLiteral("source-excerpt"));
        excerpt->setFont(MacTheme::font(ThemeFont::body));
        setThemeTextColor(excerpt, ThemeColor::text);
        QTextBlockFormat spaced;
        spaced.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(excerpt->document());
        // Must come before the text goes in: `insertText` starts a new block at each line break,
        // and the new block takes over the current one's format.
        cursor.setBlockFormat(spaced);
        cursor.insertText(*block.excerpt); // each line a block with the same spacing
        inner->addWidget(excerpt);
        layout->addWidget(excerptBox);
    } else {
        QLabel *none = answerLabel(QStringLiteral("No excerpt was provided for this source."),
                             MacTheme::font(ThemeFont::caption), ThemeColor::textMuted, box);
        none->setObjectName(QStringLiteral("source-no-excerpt"));
        layout->addWidget(none);
    }
    if (block.isActive && m_citedPage) {
        layout->addWidget(m_citedPage->createContentView(box));
    } else if (block.canShowPage) {
        auto *show = chipButton(QStringLiteral("Show the page"), QStringLiteral("cited-show-page"), box);
        // Captures the index, which the model receives as the citation's position in the
        // selection. The model pointer is checked at the click because the model may be gone by
        // then.
        connect(show, &QPushButton::clicked, this, [this, position] {
            if (m_citedPage)
                m_citedPage->showCitation(position);
        });
        layout->addWidget(show, 0, Qt::AlignLeft);
    }
    if (block.webURL) {
        auto *open = chipButton(QStringLiteral("Open in browser"), QStringLiteral("open-in-browser"), box);
        // Copies the address, because `block` refers to an entry of `m_blocks`, which `refresh`
        // replaces. The opener is looked up at the click, so one given later through `setOpenURL`
        // applies to buttons already built.
        connect(open, &QPushButton::clicked, this, [this, url = *block.webURL] {
            if (m_openURL)
                m_openURL(url);
        });
        layout->addWidget(open, 0, Qt::AlignLeft);
    }
    return box;
}

} // namespace mvk
