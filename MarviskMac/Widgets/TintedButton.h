#pragma once
// A plain button drawn as a rounded panel in the theme's accent tint, holding a layout of
// its own; the whole panel is clickable. Its content keeps the text shade it is given.
#include <QAbstractButton>

class QHBoxLayout;

namespace mvk {

class TintedButton : public QAbstractButton
{
    Q_OBJECT
public:
    // `inset`: the content's padding on every side.
    explicit TintedButton(int inset, QWidget *parent = nullptr);
    QHBoxLayout *row() const { return m_row; }
    // Makes a child part of the button: clicks fall through to it.
    void addContent(QWidget *child, int stretch = 0, Qt::Alignment alignment = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

} // namespace mvk
