#pragma once
// One source chip: its citation markers, a globe for a web source, the title (cut in the
// middle) and the page, on a rounded fill that lightens under the pointer. At most 300
// points wide; the page text is never cut.
#include "MarviskMac/Answers/AnswerCitations.h"

#include "MarviskMac/Widgets/HoverButton.h"

namespace mvk {

// "T, page 4, cited as 1, 3".
QString chipAccessibilityLabel(const SourceChip &chip);

class SourceChipLabel : public HoverButton
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 300;

    explicit SourceChipLabel(SourceChip chip, QWidget *parent = nullptr);

    const SourceChip &chip() const { return m_chip; }
    // The fill in the current state.
    QColor fill() const;
    // The texts as drawn at the current width (markers, title, page), for checks.
    struct Parts
    {
        QString markers;
        QString title;
        QString page;
        QRect markersRect, globeRect, titleRect, pageRect;
    };
    Parts parts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QFont markerFont() const;
    Parts layoutParts(int width) const;

    SourceChip m_chip;
};

} // namespace mvk
