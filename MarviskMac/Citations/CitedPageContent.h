#pragma once
// The cited-page pane: what the cited-page model has for the active citation — a status
// line while the citation is resolved and the file fetched, the PDF at the cited page with
// the passage marked, a document that is not shown inline, or a failure — and the button
// that opens the file in its default application, with a failed open's message last.
// Holds no state beyond the widgets it shows; re-reads the model on each change.
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mvk {

class CitedPageModel;
class CitedPDFView;

class CitedPageContent : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPDFHeight = 440;
    static constexpr int kPDFCornerRadius = 10;

    explicit CitedPageContent(CitedPageModel *model, QWidget *parent = nullptr);

    CitedPageModel *model() const { return m_model; }
    // The PDF view now shown (none outside the pdf state).
    CitedPDFView *pdfView() const;

    QLabel *makeStatusLine(const QString &text, QWidget *parent);

private:
    void rebuild();
    void retryActiveCitation();
    QPushButton *makeOpenButton(QWidget *parent);

    QPointer<CitedPageModel> m_model;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_pdfBlock; // kept while the same CitedPDF is shown
    QUuid m_pdfId;
};

} // namespace mvk
