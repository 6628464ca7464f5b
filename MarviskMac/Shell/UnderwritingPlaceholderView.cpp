/*
 * Puts one line of text in the window, telling whether the underwriting model is busy, failed,
 * holds a case or is idle. The constructor connects three change signals to a single slot, which
 * reads the model afresh on each call, so it needs no record of which signal came.
 */
#include "MarviskMac/Shell/UnderwritingPlaceholderView.h"

#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

UnderwritingPlaceholderView::UnderwritingPlaceholderView(PEQoEDemoModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("underwriting-placeholder"));
    auto *column = new QVBoxLayout(this);
    m_caseLine = new QLabel(this);
    m_caseLine->setObjectName(QStringLiteral("underwriting-case"));
    // Errors and case identifiers are shown literally; Qt would otherwise render text that looks
    // like HTML.
    m_caseLine->setTextFormat(Qt::PlainText);
    m_caseLine->setWordWrap(true);
    column->addWidget(m_caseLine, 0, Qt::AlignCenter);
    if (m_model) {
        connect(m_model, &PEQoEDemoModel::caseIdentifierChanged, this, &UnderwritingPlaceholderView::follow);
        connect(m_model, &PEQoEDemoModel::errorMessageChanged, this, &UnderwritingPlaceholderView::follow);
        connect(m_model, &PEQoEDemoModel::isBusyChanged, this, &UnderwritingPlaceholderView::follow);
    }
    follow();
}

void UnderwritingPlaceholderView::follow()
{
    if (!m_model) {
        m_caseLine->clear();
        return;
    }
    // Busy wins over an error, and an error over a case identifier.
    if (m_model->isBusy())
        m_caseLine->setText(QStringLiteral("Opening…"));
    else if (m_model->errorMessage())
        m_caseLine->setText(*m_model->errorMessage());
    else if (m_model->caseIdentifier())
        m_caseLine->setText(QStringLiteral("Case %1").arg(*m_model->caseIdentifier()));
    else
        m_caseLine->setText(QStringLiteral("No case open"));
}

} // namespace mvk
