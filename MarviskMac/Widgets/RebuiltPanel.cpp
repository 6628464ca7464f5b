#include "MarviskMac/Widgets/RebuiltPanel.h"

#include "MarviskMac/Widgets/ProgressSpinner.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mvk {

RebuiltPanel::RebuiltPanel(const QString &identifier, QWidget *parent) : QWidget(parent)
{
    setObjectName(identifier);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Not an aligned layout: an aligned one is sized by its size hint, so wrapping text and
    // the figure strips would not get their height for the width.
    layout->addStretch(1);
}

void RebuiltPanel::rebuild()
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildContent(content, layout);
    m_content = content;
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(0, content);
}

void RebuiltPanel::addProgress(QWidget *content, QVBoxLayout *layout, const QString &identifier)
{
    auto *spinner = new ProgressSpinner(16, content);
    spinner->setObjectName(identifier);
    layout->addSpacing(12);
    layout->addWidget(spinner, 0, Qt::AlignLeft);
    layout->addSpacing(12);
}

void RebuiltPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startLoad();
}

void RebuiltPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        rebuild();
}

} // namespace mvk
