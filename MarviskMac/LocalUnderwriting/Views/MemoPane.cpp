/*
 * Displays an investment memo or, in its place, the reason there is none. setMemo and setFailure
 * switch between two sibling widgets, so one of them shows at a time. The unsaved-edits warning
 * and the share button have their own switches but sit inside the memo's widget, and so vanish
 * with it on a failure. Opening and sharing the PDF is left to whoever receives the two signals.
 */
#include "MarviskMac/LocalUnderwriting/Views/MemoPane.h"

#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

MemoPane::MemoPane(QWidget *parent)
    : QWidget(parent), m_memo(new QWidget), m_source(plainLabel(QString(), MacTheme::font(ThemeFont::body))),
      m_open(new QPushButton(QStringLiteral("Open PDF"))), m_share(new QPushButton(QStringLiteral("Share PDF"))),
      m_unsaved(plainLabel(QStringLiteral("The forecast has unsaved edits. Save the scenario to include them in this "
                                          "memo."),
                           MacTheme::font(ThemeFont::body))),
      m_title(selectableLabel(QString(), serifFont(24))), m_sections(new QVBoxLayout), m_failure(new WarningLine)
{
    setObjectName(QStringLiteral("memo-tab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_memo);
    m_failure->setObjectName(QStringLiteral("memo-failure"));
    m_failure->setVisible(false);
    outer->addWidget(m_failure);

    auto *column = new QVBoxLayout(m_memo);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto *header = new QHBoxLayout;
    m_source->setObjectName(QStringLiteral("memo-source"));
    setThemeTextColor(m_source, ThemeColor::textSecondary);
    header->addWidget(m_source, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_open->setObjectName(QStringLiteral("open-pdf"));
    // In a dialog, an auto-default button can be pressed by the Return key; this keeps Return from
    // opening the PDF.
    m_open->setAutoDefault(false);
    header->addWidget(m_open, 0, Qt::AlignVCenter);
    m_share->setObjectName(QStringLiteral("share-pdf"));
    m_share->setAutoDefault(false);
    // The share symbol in the label's colour and size, redrawn with the theme.
    auto drawShareSymbol = [share = m_share] {
        share->setIcon(
            symbolIcon(QStringLiteral("square.and.arrow.up"), MacTheme::instance().color(ThemeColor::text), 13));
    };
    // The first icon is drawn by hand because changed() only reports later themes. With m_share as
    // the connection's context, the redraw stops when the button is destroyed, so the captured
    // pointer is not used after that.
    drawShareSymbol();
    connect(&MacTheme::instance(), &MacTheme::changed, m_share, drawShareSymbol);
    m_share->setVisible(false);
    header->addWidget(m_share, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_unsaved->setObjectName(QStringLiteral("unsaved-edits"));
    m_unsaved->setWordWrap(true);
    setThemeTextColor(m_unsaved, ThemeColor::accentStrong);
    m_unsaved->setVisible(false);
    column->addWidget(m_unsaved);
    m_title->setObjectName(QStringLiteral("memo-title"));
    column->addWidget(m_title);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(18);
    // m_sections was created without a parent and gets its owner here; blocks added to it later
    // become children of m_memo.
    column->addLayout(m_sections);

    connect(m_open, &QPushButton::clicked, this, &MemoPane::openRequested);
    connect(m_share, &QPushButton::clicked, this, &MemoPane::shareRequested);
}

void MemoPane::setMemo(const PEInvestmentMemo &memo, bool usingSavedScenario)
{
    m_failure->setVisible(false);
    m_memo->setVisible(true);
    m_source->setText(usingSavedScenario ? QStringLiteral("Using the saved scenario")
                                         : QStringLiteral("Using the illustrative downside assumptions"));
    m_title->setText(memo.title);
    // The source line and title are set before this return because they can change while the
    // sections stay equal. Keeping the existing labels also keeps any text the user has selected
    // in them. After a failure the old blocks are still in place, so showing the same memo again
    // needs no rebuild.
    if (memo.sections == m_shownSections)
        return;
    m_shownSections = memo.sections;
    // takeAt only removes the item from the layout. The widget would stay a visible child of
    // m_memo, so it is deleted along with its item.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PEMemoSection &section : memo.sections) {
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("memo-section"));
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(5);
        lines->addWidget(selectableLabel(section.title, MacTheme::font(ThemeFont::serifHeading)));
        lines->addWidget(selectableLabel(section.body, MacTheme::font(ThemeFont::body)));
        m_sections->addWidget(block);
    }
}

void MemoPane::setFailure(const QString &description)
{
    // Hidden, not cleared: the sections stay built and m_shownSections still describes them.
    m_memo->setVisible(false);
    m_failure->setText(description);
    m_failure->setVisible(true);
}

void MemoPane::setUnsavedEdits(bool unsaved)
{
    // While a failure hides the memo this has no visible effect, but the setting is kept and shows
    // once the memo returns.
    m_unsaved->setVisible(unsaved);
}

void MemoPane::setShareAvailable(bool available)
{
    m_share->setVisible(available);
}

} // namespace mvk
