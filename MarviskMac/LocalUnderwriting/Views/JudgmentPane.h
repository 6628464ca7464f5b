#pragma once
// The analyst's judgment form: disposition, amount for a partial acceptance, reason, the
// revised EBITDA preview and "Adopt adjustment". Its texts are view state; the decision
// itself is the model's.
#include "MarviskMac/LocalUnderwriting/Views/Disposition.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mvk {

class PEQoEDemoModel;
class SegmentedPicker;

class JudgmentPane : public QWidget
{
    Q_OBJECT
public:
    explicit JudgmentPane(PEQoEDemoModel *model, QWidget *parent = nullptr);

    Disposition disposition() const { return m_disposition; }
    void setDisposition(Disposition disposition);
    // Reject, empty amount and reason.
    void reset();
    // The amount this form would adopt now, or nothing.
    std::optional<Decimal> currentAmount() const;
    // Follows the model's case and busy flag, and the locale.
    void refresh();

    QLineEdit *amountField() const { return m_amount; }
    QPlainTextEdit *rationaleField() const { return m_rationale; }
    QPushButton *adoptButton() const { return m_adopt; }
    QLabel *preview() const { return m_preview; }
    SegmentedPicker *picker() const { return m_picker; }

Q_SIGNALS:
    // The model took the adoption (a new decision or the same as the one in force).
    void adopted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt();
    void fitRationaleHeight();

    QPointer<PEQoEDemoModel> m_model;
    Disposition m_disposition = Disposition::reject;
    SegmentedPicker *m_picker;
    QLineEdit *m_amount;
    QPlainTextEdit *m_rationale;
    QPushButton *m_adopt;
    QLabel *m_preview;
};

} // namespace mvk
