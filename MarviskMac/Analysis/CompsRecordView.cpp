/*
 * Lays out a figure's record from top to bottom: heading, one line per field, note and, when there
 * is one, the link button. The content arrives ready made, so this view only keeps its order and
 * decides no wording.
 */
#include "MarviskMac/Analysis/CompsRecordView.h"

#include "MarviskMac/Analysis/SourceLinkButton.h"
#include "MarviskMac/Widgets/RecordField.h"

#include <QVBoxLayout>

namespace mvk {

// The width is fixed, so longer text has to grow downwards. Every widget gets this view as its
// parent and is destroyed with it.
CompsRecordView::CompsRecordView(const QString &title, const QString &full, const CompsRecordContent &content,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comps-record"));
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    addRecordHeading(layout, this, title, full);
    for (const CompsRecordContent::Field &field : content.fields)
        layout->addWidget(new RecordField(field.label, field.value, 3, this));
    addRecordNote(layout, this, content.note);
    // Left alignment keeps the button at its own width instead of stretching it across the record.
    if (content.link)
        layout->addWidget(new SourceLinkButton(*content.link, content.linkText,
                                                               QStringLiteral("comps-record-link"), this), 0,
                          Qt::AlignLeft);
}

} // namespace mvk
