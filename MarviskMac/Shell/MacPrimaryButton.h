#pragma once
// The application's primary button: a filled capsule in the text colour with the label in
// the background colour; muted when disabled, dimmed while pressed, no hover effect.
#include <QPushButton>

namespace mvk {

class MacPrimaryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MacPrimaryButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace mvk
