/*
 * Answers the shell's questions about a cited page from stored fields and logs the show and clear
 * calls made on it. showSelection and clearSelection both go through set, so a logged call also
 * changes what the getters return and emits the signals. showCitation is only logged and leaves
 * the active index as it was. Whether a page shows, and its label, change through setPage alone,
 * so the test decides when a page appears.
 */
#pragma once
// A cited-page model whose fields the test sets by hand; records the calls made on it.
#include "MarviskMac/Shell/CitedPageModelBase.h"

#include <QLabel>
#include <QList>

namespace mvk::test {

class FakeCitedPageModel : public CitedPageModelBase
{
public:
    using CitedPageModelBase::CitedPageModelBase;

    std::optional<SourceSelection> selection() const override { return m_selection; }
    std::optional<int> activeIndex() const override { return m_activeIndex; }
    bool showsPage() const override { return m_showsPage; }
    std::optional<QString> resolvedPageLabel() const override { return m_label; }

    void showSelection(const SourceSelection &selection, const QString &dealId) override
    {
        shownSelections.append({selection, dealId});
        set(selection, std::nullopt);
    }
    void clearSelection() override
    {
        ++clears;
        set(std::nullopt, std::nullopt);
    }
    void showCitation(int position) override { shownCitations.append(position); }
    QWidget *createContentView(QWidget *parent) override
    {
        auto *view = new QLabel(QStringLiteral("cited page"), parent);
        view->setObjectName(QStringLiteral("fake-cited-page"));
        return view;
    }

    // Both fields are written before either signal goes out, so a slot that reads the model sees
    // the new pair together. The signals are emitted even when nothing changed.
    void set(std::optional<SourceSelection> selection, std::optional<int> active)
    {
        m_selection = std::move(selection);
        m_activeIndex = active;
        Q_EMIT selectionChanged();
        Q_EMIT activeIndexChanged();
    }
    void setPage(bool shows, std::optional<QString> label)
    {
        m_showsPage = shows;
        m_label = std::move(label);
        Q_EMIT showsPageChanged();
        Q_EMIT resolvedPageLabelChanged();
    }

    QList<std::pair<SourceSelection, QString>> shownSelections;
    QList<int> shownCitations;
    int clears = 0;

private:
    std::optional<SourceSelection> m_selection;
    std::optional<int> m_activeIndex;
    bool m_showsPage = false;
    std::optional<QString> m_label;
};

} // namespace mvk::test
