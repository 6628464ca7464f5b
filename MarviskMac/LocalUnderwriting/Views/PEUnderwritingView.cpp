/*
 * Shows the forecast and the investment memo that follow from one adopted decision, and exports
 * the memo as a PDF. Typed fields drive the forecast at once through refreshForecast, while the
 * memo is built from the saved inputs, or the downside ones if nothing is saved. Saving goes to
 * the model, whose change signal returns to modelChanged; only there do new saved inputs rebuild
 * the memo and drop the earlier export. Texts are read and written in m_locale, which followLocale
 * replaces after converting the fields.
 */
#include "MarviskMac/LocalUnderwriting/Views/PEUnderwritingView.h"

#include "MarviskMac/LocalUnderwriting/Memo/MemoBuilder.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoPDFWriter.h"
#include "MarviskMac/LocalUnderwriting/PEQoEDemoModel.h"
#include "MarviskMac/LocalUnderwriting/Views/ForecastPane.h"
#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/MemoPane.h"
#include "MarviskMac/LocalUnderwriting/Views/UnderwritingStyle.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Widgets/SegmentedPicker.h"
#include "MarviskMac/Widgets/TintedButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mvk {

// A saved scenario wins; otherwise the fields start from the room's downside case.
ScenarioFields PEUnderwritingView::initialFields(const PEQoEDemoModel &model, const PEDataRoom &room,
                                                 const QLocale &locale)
{
    const std::optional<ScenarioRevision> saved = model.savedScenario();
    return makeScenarioFields(saved ? saved->inputs : downsideInputs(room), locale);
}

// Joins the case identifier and the latest decision's id, as in "case/ID", so either one changing
// gives a different text. An absent identifier still leaves the slash and the id; empty is
// returned only without a case or a decision.
QString PEUnderwritingView::identityFor(const PEQoEDemoModel &model)
{
    if (!model.current() || model.current()->decisions.isEmpty())
        return {};
    return model.caseIdentifier().value_or(QString()) + QLatin1Char('/') +
           model.current()->decisions.last().id.toString(QUuid::WithoutBraces).toUpper();
}

// The forecast pane is built from m_setup, so m_setup must stay declared before m_forecast:
// members are initialised in declaration order, not in the order written here.
PEUnderwritingView::PEUnderwritingView(Setup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_decisionButton(new TintedButton(14)),
      m_adoptedEBITDA(plainLabel(QString(), serifFont(22))),
      m_picker(new SegmentedPicker(QStringLiteral("Deliverable"),
                                     {QStringLiteral("Downside forecast"), QStringLiteral("IC memo")})),
      m_forecast(new ForecastPane(m_setup.model, m_setup.room, m_setup.decision)), m_memo(new MemoPane),
      m_exportLine(new WarningLine)
{
    setObjectName(QStringLiteral("underwriting-view"));
    // The fallback is set before the first reading of the clock on the next line; calling an empty
    // std::function would throw.
    if (!m_setup.now)
        m_setup.now = [] { return QDateTime::currentDateTimeUtc(); };
    m_generatedAt = m_setup.now();
    if (m_setup.model) {
        if (const auto saved = m_setup.model->savedScenario())
            m_savedInputs = saved->inputs;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    m_decisionButton->setObjectName(QStringLiteral("decision-button"));
    auto *caption = new QWidget;
    auto *captionColumn = new QVBoxLayout(caption);
    captionColumn->setContentsMargins(0, 0, 0, 0);
    captionColumn->setSpacing(4);
    captionColumn->addWidget(plainLabel(QStringLiteral("From the adopted QoE decision"), MacTheme::font(ThemeFont::caption)));
    captionColumn->addWidget(m_adoptedEBITDA);
    m_decisionButton->addContent(caption, 1, Qt::AlignVCenter);
    m_decisionButton->addContent(plainLabel(QStringLiteral("Decision and ledger"), MacTheme::font(ThemeFont::body)), 0,
                                 Qt::AlignVCenter);
    m_decisionButton->addContent(plainLabel(QStringLiteral("›"), MacTheme::font(ThemeFont::bodyMedium)), 0,
                                 Qt::AlignVCenter);
    column->addWidget(m_decisionButton);
    m_picker->setObjectName(QStringLiteral("deliverable-picker"));
    column->addWidget(m_picker);

    // The tab not shown is hidden, not stacked, so the taller memo never stretches the forecast.
    column->addWidget(m_forecast);
    column->addWidget(m_memo);
    m_memo->setVisible(false);
    m_exportLine->setObjectName(QStringLiteral("export-error"));
    m_exportLine->setVisible(false);
    column->addWidget(m_exportLine);

    // Filled before the signals are connected, so the first texts do not count as an edit; the
    // refresh calls at the end do the first painting.
    m_forecast->setFields(initialFields(*m_setup.model, m_setup.room, m_locale));

    connect(m_decisionButton, &QAbstractButton::clicked, this, [this] {
        if (m_setup.showEvidence)
            m_setup.showEvidence();
    });
    connect(m_picker, &SegmentedPicker::activated, this,
            [this](int index) { setTab(index == 1 ? Tab::memo : Tab::forecast); });
    connect(m_forecast, &ForecastPane::edited, this, &PEUnderwritingView::refreshForecast);
    connect(m_forecast, &ForecastPane::restoreDownside, this,
            [this] { setFields(makeScenarioFields(downsideInputs(m_setup.room), m_locale)); });
    connect(m_forecast, &ForecastPane::useReferenceInputs, this,
            [this] { setFields(makeScenarioFields(referenceInputs(), m_locale)); });
    connect(m_forecast, &ForecastPane::saveRequested, this, &PEUnderwritingView::save);
    connect(m_memo, &MemoPane::openRequested, this, &PEUnderwritingView::exportMemoPDF);
    connect(m_memo, &MemoPane::shareRequested, this, &PEUnderwritingView::shareMemo);
    if (m_setup.model)
        connect(m_setup.model, &PEQoEDemoModel::currentChanged, this, &PEUnderwritingView::modelChanged);

    // The memo comes before the forecast because refreshForecast also sets the memo's
    // unsaved-edits mark.
    refreshDecisionButton();
    refreshMemo();
    refreshForecast();
}

// An empty clock is ignored, which keeps m_setup.now callable for resetExport. The memo's present
// time stays until the next reset.
void PEUnderwritingView::setClock(Clock now)
{
    if (now)
        m_setup.now = std::move(now);
}

void PEUnderwritingView::setTab(Tab tab)
{
    m_tab = tab;
    // Also sets the picker, so a tab chosen from code and one chosen by click leave the same
    // state.
    m_picker->setCurrentIndex(tab == Tab::memo ? 1 : 0);
    m_forecast->setVisible(tab == Tab::forecast);
    m_memo->setVisible(tab == Tab::memo);
}

ScenarioFields PEUnderwritingView::fields() const
{
    return m_forecast->fields();
}

void PEUnderwritingView::setFields(const ScenarioFields &fields)
{
    m_forecast->setFields(fields);
    refreshForecast();
}

// The basis of the memo. Values typed but not saved do not enter it, which is why the memo needs
// an unsaved-edits mark.
PEForecastInputs PEUnderwritingView::memoInputs() const
{
    return m_savedInputs.value_or(downsideInputs(m_setup.room));
}

bool PEUnderwritingView::hasUnsavedEdits() const
{
    const std::optional<PEForecastInputs> parsed = parsedInputs(fields(), m_locale);
    // Fields that cannot be read count as unsaved. With nothing saved the comparison is with the
    // downside inputs, so an untouched downside case is not an edit.
    return !parsed || !(*parsed == memoInputs()); // exact comparison of the doubles
}

void PEUnderwritingView::refreshForecast()
{
    // One keystroke: the edited field is read, both forecasts run once, texts are set.
    const std::optional<PEForecastInputs> parsed = m_reader.read(fields(), m_locale);
    m_forecast->showResults(parsed, m_locale);
    m_memo->setUnsavedEdits(!parsed || !(*parsed == memoInputs()));
}

// Keeps m_builtMemo and the pane in step: a failure empties the memo as well as showing the
// reason, so exportMemoPDF cannot write out an older one.
void PEUnderwritingView::refreshMemo()
{
    try {
        m_builtMemo = buildInvestmentMemo(m_setup.room, m_setup.decision, m_generatedAt, memoInputs());
        m_memo->setMemo(*m_builtMemo, m_savedInputs.has_value());
    } catch (const std::exception &error) {
        m_builtMemo.reset();
        m_memo->setFailure(describeError(error));
    }
    m_memo->setShareAvailable(m_shareFile.has_value());
}

void PEUnderwritingView::refreshDecisionButton()
{
    // Set before the accessible name, which is put together from this label's text.
    m_adoptedEBITDA->setText(usdCentsText(m_setup.decision.revisedEBITDA, m_locale) + QStringLiteral(" EBITDA"));
    m_decisionButton->setAccessibleName(QStringLiteral("From the adopted QoE decision ") + m_adoptedEBITDA->text() +
                                        QStringLiteral(", decision and ledger"));
}

void PEUnderwritingView::modelChanged()
{
    if (!m_setup.model)
        return;
    std::optional<PEForecastInputs> saved;
    if (const auto revision = m_setup.model->savedScenario())
        saved = revision->inputs;
    // The model signals other changes too; with the same saved inputs the memo and the exported
    // file stay as they are.
    if (saved != m_savedInputs) {
        // Assigned before refreshMemo, which reads it through memoInputs. resetExport runs in
        // between, so the rebuilt memo carries the new time and no longer offers the old file.
        m_savedInputs = saved;
        resetExport();
        refreshMemo();
    }
    refreshForecast(); // "Saved case" follows the saved inputs
}

void PEUnderwritingView::resetExport()
{
    m_shareFile.reset();
    setExportError(std::nullopt);
    m_generatedAt = m_setup.now();
}

void PEUnderwritingView::setExportError(std::optional<QString> message)
{
    m_exportError = std::move(message);
    m_exportLine->setText(m_exportError.value_or(QString()));
    m_exportLine->setVisible(m_exportError.has_value());
    // Emitted after the line has its text and is visible, since the receiver scrolls to it.
    // Clearing a message emits nothing.
    if (m_exportError)
        Q_EMIT exportMessageShown();
}

void PEUnderwritingView::save()
{
    const std::optional<PEForecastInputs> parsed = parsedInputs(fields(), m_locale);
    // Unreadable fields are not saved, not even in part.
    if (!parsed || !m_setup.model)
        return;
    // The model writes the case before it returns; its change reaches modelChanged.
    m_setup.model->saveScenario(parsed->growthPercent, parsed->annualExpense, parsed->entryPrice);
}

// Renders and writes the memo, then offers the file for sharing before trying to open it, so a
// failed opening still leaves a PDF to copy.
void PEUnderwritingView::exportMemoPDF()
{
    if (!m_builtMemo)
        return;
    QString path;
    try {
        path = writeMemoExport(renderMemoPDF(*m_builtMemo));
    } catch (const std::exception &error) {
        setExportError(describeError(error)); // an earlier file stays on offer
        return;
    }
    m_shareFile = path;
    m_memo->setShareAvailable(true);
    // A missing open action counts as not opened and leads to the same hint about sharing.
    const bool opened = m_setup.fileActions.open && m_setup.fileActions.open(QUrl::fromLocalFile(path));
    setExportError(opened ? std::nullopt
                          : std::optional<QString>(QStringLiteral("The PDF is ready. Use Share PDF to save a copy.")));
}

// Copies the file of the last successful export instead of rendering again; an empty destination
// ends it without a message.
void PEUnderwritingView::shareMemo()
{
    if (!m_shareFile || !m_setup.fileActions.chooseCopyLocation)
        return;
    const QString destination = m_setup.fileActions.chooseCopyLocation(this, kMemoFileName);
    if (destination.isEmpty())
        return;
    try {
        copyMemoExport(*m_shareFile, destination);
    } catch (const std::exception &error) {
        setExportError(describeError(error));
    }
}

void PEUnderwritingView::followLocale()
{
    const QLocale locale;
    // Both the parent view and this view's own changeEvent lead here; the second call finds the
    // locale unchanged and stops.
    if (locale == m_locale)
        return;
    ScenarioFields texts = fields();
    for (QString *text : {&texts.growth, &texts.expense, &texts.price}) {
        // Each text is read by the old locale's rules and written by the new one's, so a typed 4,5
        // keeps its value when the decimal sign becomes a point. Text that is not a number stays
        // as typed.
        if (const std::optional<double> value = readLocaleNumber(*text, m_locale))
            *text = localeNumberText(*value, locale);
    }
    // Switched only after the fields were read with the old value, and before refreshForecast
    // parses the converted texts.
    m_locale = locale;
    m_forecast->setFields(texts);
    refreshDecisionButton();
    refreshForecast();
}

void PEUnderwritingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        followLocale();
    QWidget::changeEvent(event);
}

} // namespace mvk
