#pragma once
// The "IC memo" tab: which inputs the memo uses, the unsaved-edits warning, "Open PDF",
// "Share PDF" once a file exists, and the memo's title and sections as selectable text.
#include "MarviskMac/LocalUnderwriting/Memo/PEInvestmentMemo.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mvk {

class WarningLine;

class MemoPane : public QWidget
{
    Q_OBJECT
public:
    explicit MemoPane(QWidget *parent = nullptr);

    // The memo, or the builder's failure in its place.
    void setMemo(const PEInvestmentMemo &memo, bool usingSavedScenario);
    void setFailure(const QString &description);
    void setUnsavedEdits(bool unsaved);
    void setShareAvailable(bool available);

    QPushButton *openButton() const { return m_open; }
    QPushButton *shareButton() const { return m_share; }
    QLabel *sourceLabel() const { return m_source; }
    QLabel *unsavedWarning() const { return m_unsaved; }
    QLabel *titleLabel() const { return m_title; }
    WarningLine *failure() const { return m_failure; }

Q_SIGNALS:
    void openRequested();
    void shareRequested();

private:
    QWidget *m_memo;
    QLabel *m_source;
    QPushButton *m_open;
    QPushButton *m_share;
    QLabel *m_unsaved;
    QLabel *m_title;
    QVBoxLayout *m_sections;
    QList<PEMemoSection> m_shownSections;
    WarningLine *m_failure;
};

} // namespace mvk
