#include "MarviskMac/Analysis/CompsRecordView.h"

#include "MarviskMac/Analysis/SourceLinkButton.h"
#include "MarviskMac/Shell/Hairline.h"
#include "MarviskMac/Widgets/RecordField.h"
#include "MarviskMac/Widgets/ThemeStyle.h"

#include <QVBoxLayout>

namespace mvk {

CompsRecordView::CompsRecordView(const QString &title, const QString &full, const CompsRecordContent &content,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comps-record"));
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    QLabel *heading = themedLabel(title, ThemeFont::bodyMedium, ThemeColor::text, true, this);
    heading->setObjectName(QStringLiteral("record-title"));
    layout->addWidget(heading);
    QLabel *figure = selectableLabel(full, MacTheme::font(ThemeFont::body), this);
    figure->setObjectName(QStringLiteral("record-figure"));
    setThemeTextColor(figure, ThemeColor::text);
    layout->addWidget(figure);
    layout->addWidget(new Hairline(false, this));
    for (const CompsRecordContent::Field &field : content.fields)
        layout->addWidget(new RecordField(field.label, field.value, 3, this));
    QLabel *note = themedLabel(content.note, ThemeFont::caption, ThemeColor::textMuted, true, this);
    note->setObjectName(QStringLiteral("record-note"));
    note->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(note);
    if (content.link)
        layout->addWidget(new SourceLinkButton(*content.link, QStringLiteral("comps-record-link"), this), 0,
                          Qt::AlignLeft);
}

} // namespace mvk
